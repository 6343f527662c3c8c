#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// Countries; the code is numbered automatically.
struct DRZAVE {
    std::int32_t DA_DRZ = 0;
    Str<35> DA_NAD;
    Str<10> DA_SIZ;

    static constexpr Key<DRZAVE> KeyDA_DRZ{0};
    static constexpr Key<DRZAVE> KeyDA_NAD{1};

    static const Layout& layout();
};

} // namespace tolvera
