/*
 * Presents the KONROB records in a one-tab browse driven by a settings aggregate. The helper
 * builds the columns, and the form callback creates an UpdateKONROB on the thread it is handed, so
 * list and form work on the same thread object.
 */
#include "vat/windows/BrowseKONROB.h"

#include "vat/windows/UpdateKONROB.h"

namespace tolvera {

using namespace kit;

namespace {
std::vector<BrowseColumn> columns() {
    std::vector<BrowseColumn> c{{"Pred.", "KON_PRE", "n_2"}};
    // Two-line headings: "Konta" above each account's own.
    const char* accounts[] = {"rob.vel.",   "rob.mal.",   "mat.proizv.",   "mat.ugost.",
                              "avans kup.", "avans.dob.", "Kto blagajane", "Konto  PDV - Obav.za platu PDV-rijava"};
    // k names the field and k - 1 picks the caption: k = 1 pairs "rob.vel." with KON_KT1.
    // Reordering the captions would therefore mislabel the accounts.
    for (int k = 1; k <= 8; ++k) c.push_back({accounts[k - 1], "KON_KT" + std::to_string(k), "s8", "Konta"});
    c.push_back({"Odgovorno lice PDV-prijava", "KON_ODG", "s30", {}, 30});
    return c;
}
} // namespace

BrowseKONROB::BrowseKONROB(ThreadPtr thread)
    : BrowseWindow(std::move(thread), {
          .procedure = "BrowseKONROB",
          .title = "Konta za knjiženje; fik,rob,avansi, blagajna",
          .file = "KONROB",
          .tabs = {{"Podaci", "KeyKONTPRE"}},
          .columns = columns(),
          .buttons = {.insert = "Upis", .change = "Promjena", .remove = "Brisanje", .select = "&Izbor", .close = "Zatvori"},
          .form = [](const ThreadPtr& t) { return new UpdateKONROB(t); },
          .size = {820, 400},
      }) {}

} // namespace tolvera
