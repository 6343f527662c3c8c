/*
 * Plain record of one number and two texts, read through the single key at index 0.
 */
#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// Regional tax offices.
struct REGURED {
    std::int32_t REG_BRJ = 0;
    Str<30> REG_ADR;
    Str<30> REG_MST;

    static constexpr Key<REGURED> KeyREGBROJ{0};

    static const Layout& layout();
};

} // namespace tolvera
