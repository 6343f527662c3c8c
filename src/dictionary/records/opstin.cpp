/*
 * Describes the OPSTIN record, with an automatically numbered code as key 0 and a key on NA_NOP as
 * key 1.
 */
#include "dictionary/records/opstin.h"

namespace tolvera {

const Layout& OPSTIN::layout() {
    static const Layout l = LayoutBuilder<OPSTIN>("OPSTIN", "OPS")
        .field(&OPSTIN::NA_OPS, "NA_OPS")
        .field(&OPSTIN::NA_NOP, "NA_NOP")
        .key("KeyNA_OPS", {"NA_OPS"}, KeyFlag::PrimaryAutoNumber)
        .key("KeyNA_NOP", {"NA_NOP"})
        .build();
    return l;
}

} // namespace tolvera
