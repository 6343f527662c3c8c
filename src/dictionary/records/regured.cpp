/*
 * Describes the REGURED record. Its field names share the REG_ prefix with REGIJE, but its primary
 * key is not numbered automatically.
 */
#include "dictionary/records/regured.h"

namespace tolvera {

const Layout& REGURED::layout() {
    static const Layout l = LayoutBuilder<REGURED>("REGURED", "REG2")
        .field(&REGURED::REG_BRJ, "REG_BRJ")
        .field(&REGURED::REG_ADR, "REG_ADR")
        .field(&REGURED::REG_MST, "REG_MST")
        .key("KeyREGBROJ", {"REG_BRJ"}, KeyFlag::Primary)
        .build();
    return l;
}

} // namespace tolvera
