/*
 * Describes the list of company banks to the browse base class as data: the file, its one key
 * order, the columns and the form that edits a record.
 */
#include "masterdata/windows/BrowseBANKE.h"

#include "masterdata/windows/UpdateBANKE.h"

namespace tolvera {

using namespace kit;

namespace {
std::vector<BrowseColumn> columns() {
    std::vector<BrowseColumn> c{{"Šifra", "BA_SIB", "n_6"}, {"Banka-1", "BA_NBA", "s60", {}, 30}, {"Žiro račun", "BA_ZIR", "s20"}};
    // Banks 2 to 13; the fourteenth is on the form only.
    for (int k = 1; k <= 12; ++k) {
        // The caption runs one ahead of the field suffix, as the first bank's fields have none: k
        // = 1 gives "Banka-2" on BA_NBA1, k = 12 gives "Banka-13" on BA_NBA12.
        c.push_back({"Banka-" + std::to_string(k + 1), "BA_NBA" + std::to_string(k), "s60", {}, 30});
        c.push_back({"Žiro račun", "BA_ZIR" + std::to_string(k), "s20"});
    }
    return c;
}
} // namespace

BrowseBANKE::BrowseBANKE(ThreadPtr thread)
    : BrowseWindow(std::move(thread), {
          .procedure = "BrowseBANKE",
          .title = "Banke preduzeća",
          .file = "BANKE",
          .tabs = {{"&Šifra", "KeyBA_SIB", Locator::step()}},
          .columns = columns(),
          .buttons = {},
          .form = [](const ThreadPtr& t) { return new UpdateBANKE(t); },
          .size = {760, 420},
      }) {}

} // namespace tolvera
