/*
 * Lists the option record of each company for the browse base class. The columns are built in code
 * because the thirteen options share one field name with a running number. They appear as stored
 * numbers, not as the captions UpdateOPCIJE gives its choices.
 */
#include "masterdata/windows/BrowseOPCIJE.h"

#include "masterdata/windows/UpdateOPCIJE.h"

namespace tolvera {

using namespace kit;

namespace {
std::vector<BrowseColumn> columns() {
    std::vector<BrowseColumn> c{{"Pred.", "OP_PRE", "n_2"}};
    const char* headings[] = {"R.broj KUF",  "R.broj KIF",   "Blic zal. mal.", "Form.KIF-a",
                              "Rob.u mal.",  "Disk.cijene",  "Vrste fiskalnih printera",
                              "Robno knjig.", "Form.NC",     "Fakt.vel.",      "Rezer",
                              "Obračun poreza na dohodak u FBiH po novom zakonu",
                              "Obračun poreza na dohodak u RS po novom zakonu"};
    // Headings are matched to fields by position alone: k = 1 puts "R.broj KUF" on OP_OPC1 and k =
    // 13 puts the last heading on OP_OPC13. The array must keep thirteen entries in field order.
    for (int k = 1; k <= 13; ++k) c.push_back({headings[k - 1], "OP_OPC" + std::to_string(k), "n_3"});
    c.push_back({"Odlazni server - Outgoing Mail Sever", "OP_OSE", "s59", {}, 30});
    c.push_back({"POP3 - Outgoing server (SMTP)", "OP_POR", "s59", {}, 30});
    return c;
}
} // namespace

BrowseOPCIJE::BrowseOPCIJE(ThreadPtr thread)
    : BrowseWindow(std::move(thread), {
          .procedure = "BrowseOPCIJE",
          .title = "Opcije za preduzeće",
          .file = "OPCIJE",
          .tabs = {{"Preduzeće", "KeyPRERED", Locator::shows("OP_PRE", "n_2")}},
          .columns = columns(),
          .buttons = {.view = "Vidi", .insert = "Unos", .change = "Promjena", .remove = "Brisanje", .select = "Izbor", .close = "Zatvori"},
          .form = [](const ThreadPtr& t) { return new UpdateOPCIJE(t); },
          .size = {820, 420},
      }) {}

} // namespace tolvera
