/*
 * Holds one company's options as plain bytes and two texts, all reachable through layout().
 */
#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// Options of a company, at most one record per company.
struct OPCIJE {
    std::int32_t OP_PRE = 0;
    // A byte holds 0 to 255. setInt() does not check the range, so 256 would be stored as 0.
    std::uint8_t OP_OPC1 = 0;
    std::uint8_t OP_OPC2 = 0;
    std::uint8_t OP_OPC3 = 0;
    std::uint8_t OP_OPC4 = 0;
    std::uint8_t OP_OPC5 = 0;
    std::uint8_t OP_OPC6 = 0;
    std::uint8_t OP_OPC7 = 0;
    std::uint8_t OP_OPC8 = 0;
    std::uint8_t OP_OPC9 = 0;
    std::uint8_t OP_OPC10 = 0;
    std::uint8_t OP_OPC11 = 0;
    std::uint8_t OP_OPC12 = 0;
    std::uint8_t OP_OPC13 = 0;
    // These two are CStr, not the Str used by the other records; isText() accepts both kinds.
    CStr<60> OP_OSE;
    CStr<60> OP_POR;

    static constexpr Key<OPCIJE> KeyPRERED{0};

    static const Layout& layout();
};

} // namespace tolvera
