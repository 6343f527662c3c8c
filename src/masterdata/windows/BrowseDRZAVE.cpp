/*
 * Sets up the list of countries with two orders, by code and by name. The locator pictures, n_6
 * and s35, match the columns searched, and records are edited in a new UpdateDRZAVE.
 */
#include "masterdata/windows/BrowseDRZAVE.h"

#include "masterdata/windows/UpdateDRZAVE.h"

namespace tolvera {

using namespace kit;

BrowseDRZAVE::BrowseDRZAVE(ThreadPtr thread)
    : BrowseWindow(std::move(thread), {
          .procedure = "BrowseDRZAVE",
          .title = "Države",
          .file = "DRZAVE",
          .tabs = {{"Šifra države", "KeyDA_DRZ", Locator::entry("n_6")},
                   {"Naziv države", "KeyDA_NAD", Locator::entry("s35")}},
          .columns = {{"Šifra", "DA_DRZ", "n_6"}, {"Naziv države", "DA_NAD", "s35"}, {"Oznaka države", "DA_SIZ", "s10"}},
          .buttons = {},
          .form = [](const ThreadPtr& t) { return new UpdateDRZAVE(t); },
      }) {}

} // namespace tolvera
