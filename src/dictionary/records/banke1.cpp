/*
 * Describes the BANKE1 record: the first bank's members, then five groups of three, then three
 * single-field keys. The keys cover the code and two members of the first bank, so an entry in the
 * five further groups cannot be looked up by key.
 */
#include "dictionary/records/banke1.h"

namespace tolvera {

const Layout& BANKE1::layout() {
    // The order of the key() calls must match the numbers in the header: KeyBA1_SIB is 0,
    // KeyBA1_MBA is 1 and KeyBA1_ZIR is 2.
    static const Layout l = LayoutBuilder<BANKE1>("BANKE1", "BAN1")
        .field(&BANKE1::BA1_SIB, "BA1_SIB")
        .field(&BANKE1::BA1_NBA, "BA1_NBA")
        .field(&BANKE1::BA1_MBA, "BA1_MBA")
        .field(&BANKE1::BA1_ADR, "BA1_ADR")
        .field(&BANKE1::BA1_ZIR, "BA1_ZIR")
        .field(&BANKE1::BA1_MBR, "BA1_MBR")
        .field(&BANKE1::BA1_NB1, "BA1_NB1")
        .field(&BANKE1::BA1_MB1, "BA1_MB1")
        .field(&BANKE1::BA1_ZI1, "BA1_ZI1")
        .field(&BANKE1::BA1_NB2, "BA1_NB2")
        .field(&BANKE1::BA1_MB2, "BA1_MB2")
        .field(&BANKE1::BA1_ZI2, "BA1_ZI2")
        .field(&BANKE1::BA1_NB3, "BA1_NB3")
        .field(&BANKE1::BA1_MB3, "BA1_MB3")
        .field(&BANKE1::BA1_ZI3, "BA1_ZI3")
        .field(&BANKE1::BA1_NB4, "BA1_NB4")
        .field(&BANKE1::BA1_MB4, "BA1_MB4")
        .field(&BANKE1::BA1_ZI4, "BA1_ZI4")
        .field(&BANKE1::BA1_NB5, "BA1_NB5")
        .field(&BANKE1::BA1_MB5, "BA1_MB5")
        .field(&BANKE1::BA1_ZI5, "BA1_ZI5")
        .key("KeyBA1_SIB", {"BA1_SIB"}, KeyFlag::PrimaryAutoNumber)
        .key("KeyBA1_MBA", {"BA1_MBA"})
        .key("KeyBA1_ZIR", {"BA1_ZIR"})
        .build();
    return l;
}

} // namespace tolvera
