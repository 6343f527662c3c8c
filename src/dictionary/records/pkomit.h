/*
 * Holds one partner, with its key constants numbered as layout() declares the keys.
 */
#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// Partners: suppliers in KUF, buyers in KIF. The primary key is the fourth
// key, on the partner code.
struct PKOMIT {
    std::int32_t U3_DRZ = 0;
    std::int32_t U3_SRE = 0;
    std::int32_t U3_OPS = 0;
    // The partner code, which identifies the record; it is not numbered automatically.
    std::int32_t U3_SPA = 0;
    Str<13> U3_BKP;
    std::int32_t U3_SIB = 0;
    Str<30> U3_NPA;
    Str<6> U3_PBR;
    Str<25> U3_MPA;
    Str<40> U3_ADR;
    Str<25> U3_ZIR;
    Str<50> U3_SU1;
    Str<30> U3_SU2;
    Str<25> U3_MBR;
    Str<15> U3_POB;
    // Takes up to 5000 bytes, while U1_ORG in PPODAC takes 1000, so setText() would cut a longer
    // text carried over from here.
    Str<5000> U3_ORG;
    Str<80> U3_EMA;
    Str<80> U3_TEL;
    Str<80> U3_VEB;
    std::uint8_t U3_OBV = 0;
    std::uint8_t U3_PPO = 0;
    std::uint8_t U3_MKO = 0;

    static constexpr Key<PKOMIT> KeyU3_DRZ{0};
    static constexpr Key<PKOMIT> KeyU3_SRE{1};
    static constexpr Key<PKOMIT> KeyU3_OPS{2};
    // Number 3 because it is the fourth key() call in layout(); the primary key is not number 0 in
    // this record.
    static constexpr Key<PKOMIT> KeyU3_SPA{3};
    static constexpr Key<PKOMIT> KeyU3_SIB{4};
    static constexpr Key<PKOMIT> KeyU3_NPA{5};
    static constexpr Key<PKOMIT> KeyU3_MPA{6};
    static constexpr Key<PKOMIT> KeyU3_ZIR{7};
    static constexpr Key<PKOMIT> KeyU3_BKP{8};
    static constexpr Key<PKOMIT> KeyU3_MBR{9};
    static constexpr Key<PKOMIT> KeyU3_PBR{10};

    static const Layout& layout();
};

} // namespace tolvera
