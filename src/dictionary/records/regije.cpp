/*
 * Describes the REGIJE record, with an automatically numbered code as key 0 and a key on REG_NAZ
 * as key 1.
 */
#include "dictionary/records/regije.h"

namespace tolvera {

const Layout& REGIJE::layout() {
    static const Layout l = LayoutBuilder<REGIJE>("REGIJE", "REG")
        .field(&REGIJE::REG_SRE, "REG_SRE")
        .field(&REGIJE::REG_NAZ, "REG_NAZ")
        .key("KeyREG_SRE", {"REG_SRE"}, KeyFlag::PrimaryAutoNumber)
        .key("KeyREG_NAZ", {"REG_NAZ"})
        .build();
    return l;
}

} // namespace tolvera
