/*
 * Describes the form of file RPODAC to FormWindow as data: one tab with five typed fields and a
 * choice of tax area that taxArea() builds.
 */
#include "masterdata/windows/UpdateRPODAC.h"

namespace tolvera {

using namespace kit;

namespace {
// Has no picture, unlike the typed fields: the user picks one of the three options, whose order is
// set here.
FormControl taxArea() {
    FormControl c{"Poresko područje", "U2_PPO"};
    c.kind = ControlKind::Option;
    c.options = {"Federacija BiH", "Republika Srpska", "Distrikt Brčko"};
    return c;
}
} // namespace

UpdateRPODAC::UpdateRPODAC(ThreadPtr thread)
    : FormWindow(std::move(thread), {
          .procedure = "UpdateRPODAC",
          .title = "Magacini",
          .file = "RPODAC",
          .actions = {},
          .cancel = CancelSetting::SaveAndAsk,
          .tabs = {{"Podaci",
                    {{"&Magacin:", "U2_RAJ", "n_3"},
                     {"&Opština:", "U2_OPS", "n_6"},
                     {"&Naziv magacina:", "U2_NRA", "s30"},
                     {"&Sjedište:", "U2_MRA", "s25"},
                     {"Računopologač:", "U2_RAC", "n_6"},
                     taxArea()}}},
      }) {}

} // namespace tolvera
