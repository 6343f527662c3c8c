/*
 * Describes the DRZAVE record, with an automatically numbered primary key as key 0 and a key on
 * DA_NAD as key 1.
 */
#include "dictionary/records/drzave.h"

namespace tolvera {

const Layout& DRZAVE::layout() {
    static const Layout l = LayoutBuilder<DRZAVE>("DRZAVE", "DRZ")
        .field(&DRZAVE::DA_DRZ, "DA_DRZ")
        .field(&DRZAVE::DA_NAD, "DA_NAD")
        .field(&DRZAVE::DA_SIZ, "DA_SIZ")
        .key("KeyDA_DRZ", {"DA_DRZ"}, KeyFlag::PrimaryAutoNumber)
        .key("KeyDA_NAD", {"DA_NAD"})
        .build();
    return l;
}

} // namespace tolvera
