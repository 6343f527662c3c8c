/*
 * Sets up the list of municipalities in the order of their code, edited through UpdateOPSTIN. Two
 * button captions are given here; the others keep the defaults of the button settings.
 */
#include "masterdata/windows/BrowseOPSTIN.h"

#include "masterdata/windows/UpdateOPSTIN.h"

namespace tolvera {

using namespace kit;

BrowseOPSTIN::BrowseOPSTIN(ThreadPtr thread)
    : BrowseWindow(std::move(thread), {
          .procedure = "BrowseOPSTIN",
          .title = "Opštine",
          .file = "OPSTIN",
          .tabs = {{"Opština", "KeyNA_OPS", Locator::entry("n_6")}},
          .columns = {{"Šifra", "NA_OPS", "n_6"}, {"Sjedište", "NA_NOP", "s30", {}, 30}},
          .buttons = {.insert = "&Unos", .close = "&Izlaz"},
          .form = [](const ThreadPtr& t) { return new UpdateOPSTIN(t); },
      }) {}

} // namespace tolvera
