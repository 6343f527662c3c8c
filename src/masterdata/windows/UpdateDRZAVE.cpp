/*
 * Sets up the form for one country on a single page with code, name and mark. The pictures are the
 * same as in the columns of BrowseDRZAVE.
 */
#include "masterdata/windows/UpdateDRZAVE.h"

namespace tolvera {

using namespace kit;

UpdateDRZAVE::UpdateDRZAVE(ThreadPtr thread)
    : FormWindow(std::move(thread), {
          .procedure = "UpdateDRZAVE",
          .title = "Države",
          .file = "DRZAVE",
          .actions = {},
          .cancel = CancelSetting::SaveAndAsk,
          .tabs = {{"Podaci",
                    {{"&Šifra države:", "DA_DRZ", "n_6"},
                     {"&Naziv države:", "DA_NAD", "s35"},
                     {"&Oznaka države:", "DA_SIZ", "s10"}}}},
      }) {}

} // namespace tolvera
