/*
 * Describes the PKOMIT record and its eleven keys, each on a single field. Code that needs the
 * primary key must go by its flag or by KeyU3_SPA, not take the first key, which is on U3_DRZ.
 */
#include "dictionary/records/pkomit.h"

namespace tolvera {

const Layout& PKOMIT::layout() {
    // The keys do not follow the order of the fields: U3_BKP is the fifth field but its key is the
    // ninth, number 8. The numbers in the header count key() calls, so moving a call here without
    // changing the header makes a constant select another key.
    static const Layout l = LayoutBuilder<PKOMIT>("PKOMIT", "PKO")
        .field(&PKOMIT::U3_DRZ, "U3_DRZ")
        .field(&PKOMIT::U3_SRE, "U3_SRE")
        .field(&PKOMIT::U3_OPS, "U3_OPS")
        .field(&PKOMIT::U3_SPA, "U3_SPA")
        .field(&PKOMIT::U3_BKP, "U3_BKP")
        .field(&PKOMIT::U3_SIB, "U3_SIB")
        .field(&PKOMIT::U3_NPA, "U3_NPA")
        .field(&PKOMIT::U3_PBR, "U3_PBR")
        .field(&PKOMIT::U3_MPA, "U3_MPA")
        .field(&PKOMIT::U3_ADR, "U3_ADR")
        .field(&PKOMIT::U3_ZIR, "U3_ZIR")
        .field(&PKOMIT::U3_SU1, "U3_SU1")
        .field(&PKOMIT::U3_SU2, "U3_SU2")
        .field(&PKOMIT::U3_MBR, "U3_MBR")
        .field(&PKOMIT::U3_POB, "U3_POB")
        .field(&PKOMIT::U3_ORG, "U3_ORG")
        .field(&PKOMIT::U3_EMA, "U3_EMA")
        .field(&PKOMIT::U3_TEL, "U3_TEL")
        .field(&PKOMIT::U3_VEB, "U3_VEB")
        .field(&PKOMIT::U3_OBV, "U3_OBV")
        .field(&PKOMIT::U3_PPO, "U3_PPO")
        .field(&PKOMIT::U3_MKO, "U3_MKO")
        .key("KeyU3_DRZ", {"U3_DRZ"})
        .key("KeyU3_SRE", {"U3_SRE"})
        .key("KeyU3_OPS", {"U3_OPS"})
        .key("KeyU3_SPA", {"U3_SPA"}, KeyFlag::Primary)
        .key("KeyU3_SIB", {"U3_SIB"})
        .key("KeyU3_NPA", {"U3_NPA"})
        .key("KeyU3_MPA", {"U3_MPA"})
        .key("KeyU3_ZIR", {"U3_ZIR"})
        .key("KeyU3_BKP", {"U3_BKP"})
        .key("KeyU3_MBR", {"U3_MBR"})
        .key("KeyU3_PBR", {"U3_PBR"})
        .build();
    return l;
}

} // namespace tolvera
