/*
 * Describes the entry form of one record of the file KUFPED as a list of control descriptions and
 * hands it to FormWindow, together with the lookups for company, business unit and partner.
 * controls() puts the list together group by group, using the helpers of book_controls, which fix
 * each control's kind, picture and frame. The constructor body then works on the widgets the base
 * class has made: it narrows the entries and moves one button in the tab order. primed()
 * re-enables the invoice's choices when the record is only viewed.
 */
#include "books/windows/UpdateKUFPED.h"

#include <QPushButton>

#include "books/windows/book_controls.h"
#include "masterdata/windows/lookups.h"

namespace tolvera {

using namespace kit;
using namespace books;

namespace {
// Takes `more` by value, so its elements can be moved out and a braced list can be passed
// directly. The order in `to` is the order of the calls.
void append(std::vector<FormControl>& to, std::vector<FormControl> more) {
    for (FormControl& c : more) to.push_back(std::move(c));
}

std::vector<FormControl> controls() {
    // Tips shared by several controls; `year`, for example, serves KU_DAO, KU_DAU and KU_DAD.
    const char* year = "Godina";
    const char* price = "Fakturna cijena";
    const char* dependent = "Zavisni troškovi";
    const char* finalVat = "Kraj.potrošnja - iznos poreza";
    std::vector<FormControl> c = {
        entry("&Preduzeća:", "KU_PRE", "N_2", "Šifra preduzeća"),
        entry("Radna jedinica:", "KU_RAJ", "N_3", "Radna jedinica", true),
        entry("Redni broj:", "KU_RED", "N_8", "Šifra preduzeća"),
        options("Tip fakture:", "KU_TPF", kufTypes(), "Tip fakture"),
        check("Avansna faktura", "KU_VPR", "Vrsta prodaje", true),
        options("Vrsta nabavke", "KU_VRS", purchaseKinds(), "Vrsta robe", true),
    };
    // inBox() stamps the frame's title on these two controls only; what is appended next carries
    // no box.
    append(c, inBox("JCI obrazac", {entry("Broj:", "KU_JCI", "s20", "JCI_obrazac"),
                                    entry("Datum:", "KU_DJC", "d6.", "Datum JCI obrasca", true)}));
    append(c, {entry("Datum obrade:", "KU_DAO", "d6.", year),
               entry("Broj računa:", "KU_BRJ", "s20", "Radna jedinica", true),
               entry("Datum uplate PDV za uvoznu robu:", "KU_DAU", "d6.", year),
               entry("Datum računa:", "KU_DAD", "d6.", year, true),
               entry("Datum prijema računa:", "KU_DAP", "d6.", "Datum prijema fakture"),
               entry("&Dobavljač:", "KU_DOB", "N_6", "Dobavlja", true),
               amount("Iznos fakture bez poreza:", "KU_INP", 17, Mark::Comma, price),
               amount("Iznos fakture sa porezom:", "KU_IZN", 17, Mark::Comma, price, true),
               amount("Iznos paušalne naknade:", "KU_IZP", 15, Mark::Comma, "Osnovni poreza"),
               amount("Ukupni iznos ulaznog poreza:", "KU_IUP", 15, Mark::Comma, "Oslobođene nabavke", true),
               amount("Ulazni porez koji se može odbiti:", "KU_UPO", 15, Mark::Comma, "Ne odbit - uvoz"),
               amount("Ulazni porez koji se ne može odbiti:", "KU_UPN", 15, Mark::Comma, "Ne odbit - domaći proizvodi", true)});
    append(c, inBox("Kategorije koje ulaze u osn. za obračun PDV",
                    {amount("Iznos carine:", "KU_ICA", 14, Mark::Comma, "Iznos carine"),
                     amount("Iznos prevoza:", "KU_PRZ1", 14, Mark::Comma, dependent, true),
                     amount("Iznos zavisnih troškova:", "KU_ZAT", 14, Mark::Comma, dependent, true),
                     amount("Iznos ostalih troškova:", "KU_OST", 14, Mark::Comma, "Ostali troškovi"),
                     amount("Iznos akcize:", "KU_AKC", 14, Mark::Comma, "Akciza", true),
                     amount("Iznos prelevmana:", "KU_PRV", 14, Mark::Comma, "Prelevman", true)}));
    // Republika Srpska's amount is shown as the lists show amounts.
    append(c, inBox("Ulazni PDV koji se ne može odbiti", {amount("FBiH:", "KU_IFB", 15, Mark::Comma, finalVat),
                                                           amount("RS:", "KU_IRS", 15, Mark::Point, finalVat, true),
                                                           amount("DB:", "KU_IDB", 15, Mark::Comma, finalVat, true)}));
    return c;
}
} // namespace

UpdateKUFPED::UpdateKUFPED(ThreadPtr thread)
    : FormWindow(std::move(thread), {
          .procedure = "UpdateKUFPED",
          .title = "Unos KUF-PDV",
          .file = "KUFPED",
          .actions = {.view = "View Record", .insert = "Record Will Be Added", .change = "Record Will Be Changed", .asTitle = true},
          .cancel = CancelSetting::Ask,
          .tabs = {{"Podaci", controls()}},
          .ok = "Upis",
          .cancelCaption = "Izlaz",
          .lookups = {companyLookup("KU_PRE", "s25"), unitLookup("KU_RAJ", "s30"), partnerLookup("KU_DOB")},
      }) {
    // The base class is fully constructed here, so its children can be searched and changed.
    fitEntries(*this);
    // The business unit's list button after the last amount, before "Upis".
    if (auto* units = findChild<QPushButton*>("KU_RAJ_list")) {
        // The order of the two calls matters: each moves its second widget behind its first. The
        // button must stand behind KU_IDB before "Upis" is placed behind the button, otherwise
        // "Upis" would follow the button's earlier position.
        setTabOrder(control("KU_IDB"), units);
        setTabOrder(units, okButton());
    }
}

// These are the two radio groups and the check box of controls(); a choice added there needs its
// name here too to stay live in a view.
void UpdateKUFPED::primed() { keepChoicesLive(*this, {"KU_TPF", "KU_VPR", "KU_VRS"}); }

} // namespace tolvera
