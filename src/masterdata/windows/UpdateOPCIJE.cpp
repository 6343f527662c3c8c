/*
 * Edits the options of one company on a single page. Small builders make the radio groups and the
 * two mail lines, and the company code is looked up in PPODAC, with BrowsePPODAC as the list to
 * choose from and U1_NPR as the name shown.
 */
#include "masterdata/windows/UpdateOPCIJE.h"

#include "masterdata/windows/BrowsePPODAC.h"

namespace tolvera {

using namespace kit;

namespace {
// Makes a radio group from its captions in the given order. As the record keeps the position
// chosen, 1 for the first, putting the captions in another order would change the meaning of
// stored records.
FormControl options(const char* caption, const char* field, std::vector<std::string> choices, bool beside = false) {
    FormControl c{caption, field};
    c.kind = ControlKind::Option;
    c.options = std::move(choices);
    c.beside = beside;
    return c;
}

std::vector<FormControl> controls() {
    const std::vector<std::string> autoManual{"Automatski", "Ručno"}, yesNo{"Da", "Ne"};
    FormControl mail1{"Odlazni server - Outgoing Mail Sever:", "OP_OSE", "s59"};
    FormControl mail2{"POP3 - Outgoing server (SMTP):", "OP_POR", "s59"};
    // Both mail lines get the same box caption, which places them under one heading.
    mail1.box = mail2.box = "Konfiguracija e-mail za slanje podataka putem e.mail-a";
    FormControl smtp{"SMTP Olazni server (samo ako se koristi e-mail: GMAIL)", "OP_OPC11"};
    smtp.kind = ControlKind::Check;
    // The groups form pairs: one with beside set goes next to the one before it, as OP_OPC2 next
    // to OP_OPC1. Moving a single entry would pair it with another neighbour. The field numbers
    // are not continuous here: OP_OPC6 is followed by OP_OPC9.
    return {{"&Preduzeće:", "OP_PRE", "n_2"},
            options("Redni broj KUF na unosu sloga", "OP_OPC1", autoManual),
            options("Redni broj KIF na unosu sloga", "OP_OPC2", autoManual, true),
            options("Formiranje blic zaliha u maloprodaji", "OP_OPC3", {"Formiraju se zalihe", "Ne formiraju se zalihe"}),
            options("Automatsko formiranje KIF-a ", "OP_OPC4", yesNo, true),
            options("Robno knjig.u maloprodaji", "OP_OPC5", yesNo),
            options("Formiranje diskontnih cijena", "OP_OPC6", autoManual, true),
            options("Automatsko formiranje nab.cijena", "OP_OPC9", yesNo),
            options("Iznosi na vel.fakturama", "OP_OPC10",
                    {"Cijena i ukupna vrijednost su usklađene", "Cijena = ukupna vrijednost/količinu"}, true),
            mail1,
            mail2,
            smtp};
}
} // namespace

UpdateOPCIJE::UpdateOPCIJE(ThreadPtr thread)
    : FormWindow(std::move(thread), {
          .procedure = "UpdateOPCIJE",
          .title = "Opcije za preduzeće",
          .file = "OPCIJE",
          .actions = {.view = "Vidi", .insert = "Dodavanje", .change = "Promjena", .asTitle = true},
          .cancel = CancelSetting::Ask,
          .tabs = {{"Podaci", controls()}},
          .ok = "Upis",
          .cancelCaption = "Izlaz",
          .lookups = {{.field = "OP_PRE", .file = "PPODAC", .key = "KeyU1_PRE", .nameField = "U1_NPR",
                       .list = [](const ThreadPtr& t) { return new BrowsePPODAC(t); }, .namePicture = "s25"}},
      }) {}

} // namespace tolvera
