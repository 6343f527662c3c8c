/*
 * Edits one PDVPRV record: company, tax office, the sales and purchases amounts and the
 * responsible person. A helper builds the amount controls, and the constructor hands them to
 * FormWindow together with two code lookups. The fields appear in the same order as the columns of
 * BrowsePDVPRV.
 */
#include "vat/windows/UpdatePDVPRV.h"

namespace tolvera {

using namespace kit;

namespace {

// Gives every amount the same picture and lets the caller name the group box and ask for placement
// beside what precedes it. Both default to off, so a plain call yields an ungrouped control below
// the last one.
FormControl amount(std::string prompt, std::string field, std::string box = {}, bool beside = false) {
    return {.prompt = std::move(prompt), .field = std::move(field), .picture = "n-15`2", .beside = beside, .box = std::move(box)};
}

} // namespace

// The box caption is repeated on each amount: seven for sales, then six for purchases. Only
// PDV_ULP, the first purchase amount, passes beside = true, which sets the second group next to
// the first; a new first purchase field would have to take over that flag. The name
// "BrowseREGURED" must match the one registered in registerVatWindows().
UpdatePDVPRV::UpdatePDVPRV(ThreadPtr thread)
    : FormWindow(std::move(thread), {
          .procedure = "UpdatePDVPRV",
          .title = "Podaci za PDV prijavu",
          .file = "PDVPRV",
          .actions = {.view = "Vidi", .insert = "Dodaj", .change = "Promijeni", .asTitle = true},
          .cancel = CancelSetting::Ask,
          .tabs = {{"Podaci",
                    {{.prompt = "&Preduzeća:", .field = "PDV_PRE", .picture = "n_2", .tip = "Šifra preduzeća"},
                     {.prompt = "Reg.broj PU:", .field = "PDV_BRJ", .picture = "n_6", .tip = "Šifra"},
                     amount("Isporuke (uključujući o one u\nizvanposlovne svrhe):", "PDV_ILP", "Prodaja/izlazni PDV"),
                     amount("Vrijednost izvoza:", "PDV_VIZ", "Prodaja/izlazni PDV"),
                     amount("Isporuke oslobođene PDV:", "PDV_VOP", "Prodaja/izlazni PDV"),
                     amount("Pdv obračunat na izlaze:", "PDV_IZP", "Prodaja/izlazni PDV"),
                     amount("Pdv na isporuke osob.koji nisu PDV FBiH:", "PDV_IFB", "Prodaja/izlazni PDV"),
                     amount("Pdv na isporuke osob.koji nisu PDV RS:", "PDV_IRS", "Prodaja/izlazni PDV"),
                     amount("Pdv na isporuke osob.koji nisu PDV DB:", "PDV_IDB", "Prodaja/izlazni PDV"),
                     amount("Sve nabavke:", "PDV_ULP", "Nabava/ulazni PDV", true),
                     amount("Vrijednost uvoza:", "PDV_VUZ", "Nabava/ulazni PDV"),
                     amount("Vrijednost nabave od poljoprivrednika:", "PDV_IPP", "Nabava/ulazni PDV"),
                     amount("Pdv na ulaze od regisgtrovanih obveznika:", "PDV_UP1", "Nabava/ulazni PDV"),
                     amount("Pdv na uvoz:", "PDV_UP2", "Nabava/ulazni PDV"),
                     amount("Paušalna naknada za poljoprivrednike:", "PDV_UP3", "Nabava/ulazni PDV"),
                     {.prompt = "Odgovorna osoba:", .field = "PDV_OSB", .picture = "s30"}}}},
          .ok = "&Dalje",
          .cancelCaption = "&Cancel",
          // The companies' list comes from the master data, by name.
          .lookups = {{.field = "PDV_PRE", .file = "PPODAC", .key = "KeyU1_PRE", .nameField = "U1_NPR",
                       .list = windowNamed("BrowsePPODAC")},
                      {.field = "PDV_BRJ", .file = "REGURED", .key = "KeyREGBROJ", .nameField = "REG_MST",
                       .list = windowNamed("BrowseREGURED")}},
      }) {}

} // namespace tolvera
