#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// Payment terms of a partner, at most one record per partner.
struct KOMITS {
    std::int32_t KOM_SPA = 0;
    std::int32_t KOM_VAL = 0;
    std::int32_t KOM_VA1 = 0;
    Dec<3> KOM_STP;

    static constexpr Key<KOMITS> KeyKOM_SPA{0};

    static const Layout& layout();
};

} // namespace tolvera
