/*
 * Sets up the form for one municipality, a single page with code and name, using the pictures of
 * the BrowseOPSTIN columns.
 */
#include "masterdata/windows/UpdateOPSTIN.h"

namespace tolvera {

using namespace kit;

UpdateOPSTIN::UpdateOPSTIN(ThreadPtr thread)
    : FormWindow(std::move(thread), {
          .procedure = "UpdateOPSTIN",
          .title = "Opštine",
          .file = "OPSTIN",
          .actions = {},
          .cancel = CancelSetting::SaveAndAsk,
          .tabs = {{"Podaci", {{"&Opština:", "NA_OPS", "n_6"}, {"&Naz.-sjedište opštine:", "NA_NOP", "s30"}}}},
      }) {}

} // namespace tolvera
