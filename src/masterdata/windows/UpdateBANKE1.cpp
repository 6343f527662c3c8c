/*
 * Builds the form for a partner bank as six pages: the main bank with its code and address, then
 * one page for each of the five further banks. The pages are made in bankTabs() and handed to the
 * base class with the captions.
 */
#include "masterdata/windows/UpdateBANKE1.h"

namespace tolvera {

using namespace kit;

namespace {
std::vector<FormTab> bankTabs() {
    // This control is made apart from the list because its kind must be changed before it is
    // copied in.
    FormControl name{"&Naziv banke:", "BA1_NBA", "s40"};
    name.kind = ControlKind::Text; // a multi-line box
    std::vector<FormTab> t{{"Šifra i dob.",
                            {{"&Šifra:", "BA1_SIB", "n_6"},
                             name,
                             {"&Sjedište:", "BA1_MBA", "s25"},
                             {"&Adresa:", "BA1_ADR", "s40"},
                             {"&Žiro račun:", "BA1_ZIR", "s50"},
                             {"&Matični broj:", "BA1_MBR", "s20"}}}};
    for (int n = 1; n <= 5; ++n) {
        const std::string k = std::to_string(n);
        // The first caption has a hyphen and the rest a space: "Banka-1", then "Banka 2" to "Banka
        // 5".
        t.push_back({n == 1 ? "Banka-1" : "Banka " + k,
                     {{"&Naziv banke:", "BA1_NB" + k, "s40"}, {"&Sjedište:", "BA1_MB" + k, "s25"}, {"&Žiro račun:", "BA1_ZI" + k, "s20"}}});
    }
    return t;
}
} // namespace

UpdateBANKE1::UpdateBANKE1(ThreadPtr thread)
    : FormWindow(std::move(thread), {
          .procedure = "UpdateBANKE1",
          .title = "Banke dobavljača i kupaca",
          .file = "BANKE1",
          .actions = {.view = "View Record", .insert = "Dodavanje ", .change = "Promjena", .asTitle = true},
          .cancel = CancelSetting::SaveAndAsk,
          .tabs = bankTabs(),
          .ok = "Upis",
          .cancelCaption = "Zatvori",
      }) {}

} // namespace tolvera
