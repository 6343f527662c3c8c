/*
 * Holds one company, with its key constants numbered as layout() declares the keys.
 */
#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// Companies whose books are kept; U1_PRE is the company code of every book
// record.
struct PPODAC {
    std::int32_t U1_DRZ = 0;
    std::int32_t U1_OPS = 0;
    // Starts at 0 and is not numbered automatically, so the code must be set before the record is
    // stored.
    std::int32_t U1_PRE = 0;
    Str<13> U1_BKP;
    Str<35> U1_NPR;
    Str<40> U1_ADR;
    Str<6> U1_PBR;
    Str<25> U1_MPR;
    std::int32_t U1_SIB = 0;
    Str<50> U1_SU1;
    Str<40> U1_SU2;
    Str<1000> U1_ORG;
    Str<25> U1_MBR;
    Str<25> U1_POB;
    Str<10> U1_SID;
    // The one member without the U1_ prefix; its layout name is "DP_ODJ" as well.
    Str<30> DP_ODJ;
    Str<50> U1_TEL;
    Str<50> U1_FAX;
    Str<30> U1_VEB;
    Str<50> U1_EMA;
    std::uint8_t U1_OPV = 0;

    // Must stay 0 as long as the primary key is the first key() call.
    static constexpr Key<PPODAC> KeyU1_PRE{0};
    static constexpr Key<PPODAC> KeyU1_DRZ{1};
    static constexpr Key<PPODAC> KeyU1_NPR{2};
    static constexpr Key<PPODAC> KeyU1_SIB{3};
    static constexpr Key<PPODAC> KeyU1_BKP{4};
    static constexpr Key<PPODAC> KeyU1_PBR{5};
    static constexpr Key<PPODAC> KeyU1_OPS{6};

    static const Layout& layout();
};

} // namespace tolvera
