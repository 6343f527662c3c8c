/*
 * Edits one KONROB record through a form described by settings: the company, eight account codes
 * and the responsible person. The browse of the same file creates it for its insert and change
 * actions.
 */
#include "vat/windows/UpdateKONROB.h"

namespace tolvera {

using namespace kit;

// The account prompts follow KON_KT1 to KON_KT8 in the order of the browse captions, so a change
// in one needs the same in the other. The company list is given by window name, which spares this
// code an include of that window.
UpdateKONROB::UpdateKONROB(ThreadPtr thread)
    : FormWindow(std::move(thread), {
          .procedure = "UpdateKONROB",
          .title = "Konta robnog knjigovodstva",
          .file = "KONROB",
          .actions = {.view = "Vidi", .insert = "Dodavanje", .change = "Promjena", .asTitle = true},
          .cancel = CancelSetting::Ask,
          .tabs = {{"Podaci",
                    {{"&Preduzeće:", "KON_PRE", "n_2"},
                     {"Konto za veleprodaju:", "KON_KT1", "s8"},
                     {"Konto za maloprodaju:", "KON_KT2", "s8"},
                     {"Konto proizvodnja:", "KON_KT3", "s8"},
                     {"Konto ugostiteljstvo:", "KON_KT4", "s8"},
                     {"Konto - avans kupci:", "KON_KT5", "s8"},
                     {"Konto - avans dobavljači:", "KON_KT6", "s8"},
                     {"Konto blagajane:", "KON_KT7", "s8"},
                     {"Konto  PDV - Obav.za platu PDV-rijava:", "KON_KT8", "s8"},
                     {"Odgovorno lice PDV-prijava:", "KON_ODG", "s30"}}}},
          .ok = "Upis",
          .cancelCaption = "Izlaz",
          // The companies' list comes from the master data, by name.
          .lookups = {{.field = "KON_PRE", .file = "PPODAC", .key = "KeyU1_PRE", .nameField = "U1_NPR",
                       .list = windowNamed("BrowsePPODAC")}},
      }) {}

} // namespace tolvera
