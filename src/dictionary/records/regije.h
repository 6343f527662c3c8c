#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// Regions; the code is numbered automatically.
struct REGIJE {
    std::int32_t REG_SRE = 0;
    Str<25> REG_NAZ;

    static constexpr Key<REGIJE> KeyREG_SRE{0};
    static constexpr Key<REGIJE> KeyREG_NAZ{1};

    static const Layout& layout();
};

} // namespace tolvera
