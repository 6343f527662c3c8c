/*
 * Presents the REGURED records by regional number in a single tab, with UpdateREGURED as the form.
 * The select button lets the list serve lookups that need an office code, such as those on the VAT
 * return.
 */
#include "vat/windows/BrowseREGURED.h"

#include "vat/windows/UpdateREGURED.h"

namespace tolvera {

using namespace kit;

BrowseREGURED::BrowseREGURED(ThreadPtr thread)
    : BrowseWindow(std::move(thread), {
          .procedure = "BrowseREGURED",
          .title = "Regionalni centri",
          .file = "REGURED",
          .tabs = {{"Podaci", "KeyREGBROJ"}},
          .columns = {{"Regionalni broj", "REG_BRJ", "n_6"},
                      {"Adresa", "REG_ADR", "s30", {}, 30},
                      {"Poštanski broj i mjesto", "REG_MST", "s30", {}, 30}},
          .buttons = {.insert = "&Upis", .change = "&Promjena", .remove = "&Brisanje", .select = "&Izbor", .close = "&Zatvori"},
          .form = [](const ThreadPtr& t) { return new UpdateREGURED(t); },
      }) {}

} // namespace tolvera
