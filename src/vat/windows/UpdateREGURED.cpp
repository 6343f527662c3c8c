/*
 * Edits one REGURED record: number, address, and postcode with town. It needs no lookups, since
 * the number typed here is the code that other forms look up.
 */
#include "vat/windows/UpdateREGURED.h"

namespace tolvera {

using namespace kit;

UpdateREGURED::UpdateREGURED(ThreadPtr thread)
    : FormWindow(std::move(thread), {
          .procedure = "UpdateREGURED",
          .title = "Regionalni centri",
          .file = "REGURED",
          .actions = {.view = "Vidi", .insert = "Dodaj", .change = "Promijeni", .asTitle = true},
          .cancel = CancelSetting::Ask,
          .tabs = {{"Podaci",
                    {{"Regionalni broj:", "REG_BRJ", "n_6"},
                     {"Adresa:", "REG_ADR", "s30"},
                     {"Poštanski broj i mjesto:", "REG_MST", "s30"}}}},
          .ok = "Upis",
          .cancelCaption = "Izlaz",
      }) {}

} // namespace tolvera
