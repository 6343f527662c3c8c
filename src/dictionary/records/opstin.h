#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// Municipalities; the code is numbered automatically.
struct OPSTIN {
    std::int32_t NA_OPS = 0;
    Str<20> NA_NOP;

    static constexpr Key<OPSTIN> KeyNA_OPS{0};
    static constexpr Key<OPSTIN> KeyNA_NOP{1};

    static const Layout& layout();
};

} // namespace tolvera
