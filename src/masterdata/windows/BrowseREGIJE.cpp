/*
 * Sets up the list of regions with two orders, by code and by name. The locators take the pictures
 * of the columns they search, n_4 and s25, and UpdateREGIJE edits a record.
 */
#include "masterdata/windows/BrowseREGIJE.h"

#include "masterdata/windows/UpdateREGIJE.h"

namespace tolvera {

using namespace kit;

BrowseREGIJE::BrowseREGIJE(ThreadPtr thread)
    : BrowseWindow(std::move(thread), {
          .procedure = "BrowseREGIJE",
          .title = "Regije",
          .file = "REGIJE",
          .tabs = {{"Šifra", "KeyREG_SRE", Locator::entry("n_4")},
                   {"Naziv regije", "KeyREG_NAZ", Locator::entry("s25")}},
          .columns = {{"Šifra", "REG_SRE", "n_4"}, {"Naziv regije", "REG_NAZ", "s25"}},
          .buttons = {},
          .form = [](const ThreadPtr& t) { return new UpdateREGIJE(t); },
      }) {}

} // namespace tolvera
