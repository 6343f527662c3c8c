/*
 * Describes the OPCIJE record: the company code, thirteen one-byte options and two texts, with the
 * company code as the only key.
 */
#include "dictionary/records/opcije.h"

namespace tolvera {

const Layout& OPCIJE::layout() {
    // The key is primary but not automatically numbered: OP_PRE comes from the company the options
    // belong to, and a second record for that company would repeat the key.
    static const Layout l = LayoutBuilder<OPCIJE>("OPCIJE", "OPC")
        .field(&OPCIJE::OP_PRE, "OP_PRE")
        .field(&OPCIJE::OP_OPC1, "OP_OPC1")
        .field(&OPCIJE::OP_OPC2, "OP_OPC2")
        .field(&OPCIJE::OP_OPC3, "OP_OPC3")
        .field(&OPCIJE::OP_OPC4, "OP_OPC4")
        .field(&OPCIJE::OP_OPC5, "OP_OPC5")
        .field(&OPCIJE::OP_OPC6, "OP_OPC6")
        .field(&OPCIJE::OP_OPC7, "OP_OPC7")
        .field(&OPCIJE::OP_OPC8, "OP_OPC8")
        .field(&OPCIJE::OP_OPC9, "OP_OPC9")
        .field(&OPCIJE::OP_OPC10, "OP_OPC10")
        .field(&OPCIJE::OP_OPC11, "OP_OPC11")
        .field(&OPCIJE::OP_OPC12, "OP_OPC12")
        .field(&OPCIJE::OP_OPC13, "OP_OPC13")
        .field(&OPCIJE::OP_OSE, "OP_OSE")
        .field(&OPCIJE::OP_POR, "OP_POR")
        .key("KeyPRERED", {"OP_PRE"}, KeyFlag::Primary)
        .build();
    return l;
}

} // namespace tolvera
