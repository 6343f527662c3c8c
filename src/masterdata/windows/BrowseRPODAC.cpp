/*
 * Lists the warehouses in the order of their three-digit code and edits them through UpdateRPODAC.
 * The municipality appears as its code, without the name. Five button captions are set here, while
 * the view button keeps its default.
 */
#include "masterdata/windows/BrowseRPODAC.h"

#include "masterdata/windows/UpdateRPODAC.h"

namespace tolvera {

using namespace kit;

BrowseRPODAC::BrowseRPODAC(ThreadPtr thread)
    : BrowseWindow(std::move(thread), {
          .procedure = "BrowseRPODAC",
          .title = "Magacini",
          .file = "RPODAC",
          .tabs = {{"Magacin", "KeyU2_RAJ", Locator::entry("n_3")}},
          .columns = {{"Mag.", "U2_RAJ", "n_3"},
                      {"Opština", "U2_OPS", "n_6"},
                      {"Naziv magacina", "U2_NRA", "s30", {}, 30},
                      {"Sjedište", "U2_MRA", "s25"}},
          .buttons = {.insert = "&Upis", .change = "&Promjena", .remove = "&Brisanje", .select = "&Izbor", .close = "Zatvori"},
          .form = [](const ThreadPtr& t) { return new UpdateRPODAC(t); },
      }) {}

} // namespace tolvera
