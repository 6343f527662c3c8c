/*
 * Sets up the list of partner banks for the browse base class. Three tabs choose the key order,
 * and their locators use the pictures of the columns they search: n_6, s25 and s50. UpdateBANKE1
 * is the form for its records.
 */
#include "masterdata/windows/BrowseBANKE1.h"

#include "masterdata/windows/UpdateBANKE1.h"

namespace tolvera {

using namespace kit;

namespace {
std::vector<BrowseColumn> columns() {
    std::vector<BrowseColumn> c{{"Šifra", "BA1_SIB", "n_6"},         {"Naziv banke", "BA1_NBA", "s40", {}, 30},
                                {"Sjedište", "BA1_MBA", "s25"},      {"Adresa", "BA1_ADR", "s40", {}, 30},
                                {"Žiro račun", "BA1_ZIR", "s50", {}, 30}, {"Matični broj", "BA1_MBR", "s20"}};
    // The further banks use shorter field stems than the main one: n = 2 gives BA1_NB2, BA1_MB2
    // and BA1_ZI2 under the group "Banka 2". Five passes add 15 columns to the first six.
    for (int n = 1; n <= 5; ++n) {
        const std::string k = std::to_string(n), group = "Banka " + k;
        c.push_back({"Naziv banke", "BA1_NB" + k, "s40", group, 30});
        c.push_back({"Sjedište", "BA1_MB" + k, "s25", group});
        c.push_back({"Žiro račun", "BA1_ZI" + k, "s20", group});
    }
    return c;
}
} // namespace

BrowseBANKE1::BrowseBANKE1(ThreadPtr thread)
    : BrowseWindow(std::move(thread), {
          .procedure = "BrowseBANKE1",
          .title = "Banke dobavljača",
          .file = "BANKE1",
          .tabs = {{"&Šifra banke", "KeyBA1_SIB", Locator::entry("n_6")},
                   {"&Sjedište", "KeyBA1_MBA", Locator::entry("s25")},
                   {"&Žiro račun", "KeyBA1_ZIR", Locator::entry("s50")}},
          .columns = columns(),
          .buttons = {},
          .form = [](const ThreadPtr& t) { return new UpdateBANKE1(t); },
          .size = {760, 420},
      }) {}

} // namespace tolvera
