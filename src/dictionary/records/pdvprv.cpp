/*
 * Describes the PDVPRV record, whose storage kind is Memory, so its lines last no longer than the
 * program run and have to be computed again.
 */
#include "dictionary/records/pdvprv.h"

namespace tolvera {

const Layout& PDVPRV::layout() {
    // PDV_PRE as the primary key allows one line per company. KeyPDVRBJ, number 1, gives a second
    // order by PDV_BRJ, independent of the company code.
    static const Layout l = LayoutBuilder<PDVPRV>("PDVPRV", "PDV", StorageKind::Memory)
        .field(&PDVPRV::PDV_PRE, "PDV_PRE")
        .field(&PDVPRV::PDV_BRJ, "PDV_BRJ")
        .field(&PDVPRV::PDV_ILP, "PDV_ILP")
        .field(&PDVPRV::PDV_VIZ, "PDV_VIZ")
        .field(&PDVPRV::PDV_VOP, "PDV_VOP")
        .field(&PDVPRV::PDV_IZP, "PDV_IZP")
        .field(&PDVPRV::PDV_IFB, "PDV_IFB")
        .field(&PDVPRV::PDV_IRS, "PDV_IRS")
        .field(&PDVPRV::PDV_IDB, "PDV_IDB")
        .field(&PDVPRV::PDV_ULP, "PDV_ULP")
        .field(&PDVPRV::PDV_VUZ, "PDV_VUZ")
        .field(&PDVPRV::PDV_IPP, "PDV_IPP")
        .field(&PDVPRV::PDV_UP1, "PDV_UP1")
        .field(&PDVPRV::PDV_UP2, "PDV_UP2")
        .field(&PDVPRV::PDV_UP3, "PDV_UP3")
        .field(&PDVPRV::PDV_OSB, "PDV_OSB")
        .key("KeyPDVPRED", {"PDV_PRE"}, KeyFlag::Primary)
        .key("KeyPDVRBJ", {"PDV_BRJ"})
        .build();
    return l;
}

} // namespace tolvera
