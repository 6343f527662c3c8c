#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// Business units, common to all companies; the code is numbered
// automatically.
struct RPODAC {
    std::int32_t U2_RAJ = 0;
    std::int32_t U2_SIV = 0;
    std::int32_t U2_OPS = 0;
    Str<30> U2_NRA;
    Str<40> U2_ADR;
    Str<25> U2_MRA;
    std::int32_t U2_RAC = 0;
    std::uint8_t U2_PPO = 0;
    std::uint8_t U2_VPM = 0;

    static constexpr Key<RPODAC> KeyU2_RAJ{0};
    static constexpr Key<RPODAC> KeyU2_SIV{1};
    static constexpr Key<RPODAC> KeyU2_NRA{2};
    static constexpr Key<RPODAC> KeyU2_OPS{3};

    static const Layout& layout();
};

} // namespace tolvera
