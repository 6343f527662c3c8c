/*
 * Describes the PPODAC record and its seven keys, each on a single field. The primary key comes
 * first here, unlike in PKOMIT, although U1_PRE is only the third field.
 */
#include "dictionary/records/ppodac.h"

namespace tolvera {

const Layout& PPODAC::layout() {
    // Key numbers count the key() calls, not the fields: U1_OPS is the second field, yet its key
    // is declared last and has number 6. A new key is best added at the end, where it leaves the
    // existing numbers alone.
    static const Layout l = LayoutBuilder<PPODAC>("PPODAC", "PPO")
        .field(&PPODAC::U1_DRZ, "U1_DRZ")
        .field(&PPODAC::U1_OPS, "U1_OPS")
        .field(&PPODAC::U1_PRE, "U1_PRE")
        .field(&PPODAC::U1_BKP, "U1_BKP")
        .field(&PPODAC::U1_NPR, "U1_NPR")
        .field(&PPODAC::U1_ADR, "U1_ADR")
        .field(&PPODAC::U1_PBR, "U1_PBR")
        .field(&PPODAC::U1_MPR, "U1_MPR")
        .field(&PPODAC::U1_SIB, "U1_SIB")
        .field(&PPODAC::U1_SU1, "U1_SU1")
        .field(&PPODAC::U1_SU2, "U1_SU2")
        .field(&PPODAC::U1_ORG, "U1_ORG")
        .field(&PPODAC::U1_MBR, "U1_MBR")
        .field(&PPODAC::U1_POB, "U1_POB")
        .field(&PPODAC::U1_SID, "U1_SID")
        .field(&PPODAC::DP_ODJ, "DP_ODJ")
        .field(&PPODAC::U1_TEL, "U1_TEL")
        .field(&PPODAC::U1_FAX, "U1_FAX")
        .field(&PPODAC::U1_VEB, "U1_VEB")
        .field(&PPODAC::U1_EMA, "U1_EMA")
        .field(&PPODAC::U1_OPV, "U1_OPV")
        .key("KeyU1_PRE", {"U1_PRE"}, KeyFlag::Primary)
        .key("KeyU1_DRZ", {"U1_DRZ"})
        .key("KeyU1_NPR", {"U1_NPR"})
        .key("KeyU1_SIB", {"U1_SIB"})
        .key("KeyU1_BKP", {"U1_BKP"})
        .key("KeyU1_PBR", {"U1_PBR"})
        .key("KeyU1_OPS", {"U1_OPS"})
        .build();
    return l;
}

} // namespace tolvera
