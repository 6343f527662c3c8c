/*
 * Lists the payment terms held in KOMITS: days for buyer and supplier and an interest rate, in the
 * order of the partner code. The rows carry the code without the partner's name. BrowsePKOMIT
 * opens this list from its "Valute" button, and UpdateKOMITS edits a record.
 */
#include "masterdata/windows/BrowseKOMITS.h"

#include "masterdata/windows/UpdateKOMITS.h"

namespace tolvera {

using namespace kit;

BrowseKOMITS::BrowseKOMITS(ThreadPtr thread)
    : BrowseWindow(std::move(thread), {
          .procedure = "BrowseKOMITS",
          .title = "Podaci za valute",
          .file = "KOMITS",
          .tabs = {{"Šifra komitenta", "KeyKOM_SPA", Locator::entry("n_6")}},
          .columns = {{"Šifra", "KOM_SPA", "n_6"},
                      {"Val.dani kupac", "KOM_VAL", "n_9"},
                      {"Val.dani DOB.", "KOM_VA1", "n_9"},
                      {"Kam.stopa", "KOM_STP", "n-7`2"}},
          // The close button's caption is the one the window has always had.
          .buttons = {.view = "Vidi", .insert = "Upis", .change = "Promjena", .remove = "Brisanje", .select = "",
                      .close = "Zatvovi"},
          .form = [](const ThreadPtr& t) { return new UpdateKOMITS(t); },
          .size = {520, 380},
      }) {}

} // namespace tolvera
