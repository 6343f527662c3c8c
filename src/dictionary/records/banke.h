#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// Banks of a company: a code and fourteen pairs of bank name and giro
// account. The code is numbered automatically.
struct BANKE {
    std::int32_t BA_SIB = 0;
    Str<60> BA_NBA;
    Str<20> BA_ZIR;
    Str<60> BA_NBA1;
    Str<20> BA_ZIR1;
    Str<60> BA_NBA2;
    Str<20> BA_ZIR2;
    Str<60> BA_NBA3;
    Str<20> BA_ZIR3;
    Str<60> BA_NBA4;
    Str<20> BA_ZIR4;
    Str<60> BA_NBA5;
    Str<20> BA_ZIR5;
    Str<60> BA_NBA6;
    Str<20> BA_ZIR6;
    Str<60> BA_NBA7;
    Str<20> BA_ZIR7;
    Str<60> BA_NBA8;
    Str<20> BA_ZIR8;
    Str<60> BA_NBA9;
    Str<20> BA_ZIR9;
    Str<60> BA_NBA10;
    Str<20> BA_ZIR10;
    Str<60> BA_NBA11;
    Str<20> BA_ZIR11;
    Str<60> BA_NBA12;
    Str<20> BA_ZIR12;
    Str<60> BA_NBA13;
    Str<20> BA_ZIR13;

    static constexpr Key<BANKE> KeyBA_SIB{0};

    static const Layout& layout();
};

} // namespace tolvera
