/*
 * Describes the region form to FormWindow as data, one tab with code and name; the class adds no
 * behaviour beyond the base.
 */
#include "masterdata/windows/UpdateREGIJE.h"

namespace tolvera {

using namespace kit;

UpdateREGIJE::UpdateREGIJE(ThreadPtr thread)
    : FormWindow(std::move(thread), {
          .procedure = "UpdateREGIJE",
          .title = "Regije",
          .file = "REGIJE",
          .actions = {},
          .cancel = CancelSetting::SaveAndAsk,
          .tabs = {{"Podaci", {{"&Šifra regije:", "REG_SRE", "n_4"}, {"&Naziv regije:", "REG_NAZ", "s25"}}}},
      }) {}

} // namespace tolvera
