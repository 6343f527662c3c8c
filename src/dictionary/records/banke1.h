#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// Banks of partners and companies: one bank with its data and five further
// entries. The code is numbered automatically.
struct BANKE1 {
    std::int32_t BA1_SIB = 0;
    Str<40> BA1_NBA;
    Str<25> BA1_MBA;
    Str<40> BA1_ADR;
    Str<50> BA1_ZIR;
    Str<20> BA1_MBR;
    Str<40> BA1_NB1;
    Str<25> BA1_MB1;
    Str<20> BA1_ZI1;
    Str<40> BA1_NB2;
    Str<25> BA1_MB2;
    Str<20> BA1_ZI2;
    Str<40> BA1_NB3;
    Str<25> BA1_MB3;
    Str<20> BA1_ZI3;
    Str<40> BA1_NB4;
    Str<25> BA1_MB4;
    Str<20> BA1_ZI4;
    Str<40> BA1_NB5;
    Str<25> BA1_MB5;
    Str<20> BA1_ZI5;

    static constexpr Key<BANKE1> KeyBA1_SIB{0};
    static constexpr Key<BANKE1> KeyBA1_MBA{1};
    static constexpr Key<BANKE1> KeyBA1_ZIR{2};

    static const Layout& layout();
};

} // namespace tolvera
