/*
 * Describes the BANKE record to code that reaches fields through a layout instead of the struct,
 * such as getInt() and setText(). Each member is paired with its name in declaration order, and
 * one key is set on the code.
 */
#include "dictionary/records/banke.h"

namespace tolvera {

const Layout& BANKE::layout() {
    // Built once, on the first call; the language makes that initialisation thread-safe. The key
    // names its field by the string given to field(), so both strings must change together.
    static const Layout l = LayoutBuilder<BANKE>("BANKE", "BAN")
        .field(&BANKE::BA_SIB, "BA_SIB")
        .field(&BANKE::BA_NBA, "BA_NBA")
        .field(&BANKE::BA_ZIR, "BA_ZIR")
        .field(&BANKE::BA_NBA1, "BA_NBA1")
        .field(&BANKE::BA_ZIR1, "BA_ZIR1")
        .field(&BANKE::BA_NBA2, "BA_NBA2")
        .field(&BANKE::BA_ZIR2, "BA_ZIR2")
        .field(&BANKE::BA_NBA3, "BA_NBA3")
        .field(&BANKE::BA_ZIR3, "BA_ZIR3")
        .field(&BANKE::BA_NBA4, "BA_NBA4")
        .field(&BANKE::BA_ZIR4, "BA_ZIR4")
        .field(&BANKE::BA_NBA5, "BA_NBA5")
        .field(&BANKE::BA_ZIR5, "BA_ZIR5")
        .field(&BANKE::BA_NBA6, "BA_NBA6")
        .field(&BANKE::BA_ZIR6, "BA_ZIR6")
        .field(&BANKE::BA_NBA7, "BA_NBA7")
        .field(&BANKE::BA_ZIR7, "BA_ZIR7")
        .field(&BANKE::BA_NBA8, "BA_NBA8")
        .field(&BANKE::BA_ZIR8, "BA_ZIR8")
        .field(&BANKE::BA_NBA9, "BA_NBA9")
        .field(&BANKE::BA_ZIR9, "BA_ZIR9")
        .field(&BANKE::BA_NBA10, "BA_NBA10")
        .field(&BANKE::BA_ZIR10, "BA_ZIR10")
        .field(&BANKE::BA_NBA11, "BA_NBA11")
        .field(&BANKE::BA_ZIR11, "BA_ZIR11")
        .field(&BANKE::BA_NBA12, "BA_NBA12")
        .field(&BANKE::BA_ZIR12, "BA_ZIR12")
        .field(&BANKE::BA_NBA13, "BA_NBA13")
        .field(&BANKE::BA_ZIR13, "BA_ZIR13")
        .key("KeyBA_SIB", {"BA_SIB"}, KeyFlag::PrimaryAutoNumber)
        .build();
    // The static lives until program exit, which lets allLayouts() keep its address.
    return l;
}

} // namespace tolvera
