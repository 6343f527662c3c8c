/*
 * Builds, once on first use, the layout that ties the record's members to their column names and
 * keys.
 */
#include "dictionary/records/rpodac.h"

namespace tolvera {

const Layout& RPODAC::layout() {
    // The keys are added in the order of the indices 0 to 3 in the header's Key constants, so
    // KeyU2_NRA{2} is the third one here; move one and the other must follow.
    static const Layout l = LayoutBuilder<RPODAC>("RPODAC", "RPO")
        .field(&RPODAC::U2_RAJ, "U2_RAJ")
        .field(&RPODAC::U2_SIV, "U2_SIV")
        .field(&RPODAC::U2_OPS, "U2_OPS")
        .field(&RPODAC::U2_NRA, "U2_NRA")
        .field(&RPODAC::U2_ADR, "U2_ADR")
        .field(&RPODAC::U2_MRA, "U2_MRA")
        .field(&RPODAC::U2_RAC, "U2_RAC")
        .field(&RPODAC::U2_PPO, "U2_PPO")
        .field(&RPODAC::U2_VPM, "U2_VPM")
        .key("KeyU2_RAJ", {"U2_RAJ"}, KeyFlag::PrimaryAutoNumber)
        .key("KeyU2_SIV", {"U2_SIV"})
        .key("KeyU2_NRA", {"U2_NRA"})
        .key("KeyU2_OPS", {"U2_OPS"})
        .build();
    return l;
}

} // namespace tolvera
