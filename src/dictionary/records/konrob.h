#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// Posting accounts and the person responsible for the VAT return, one
// record per company.
struct KONROB {
    std::int32_t KON_PRE = 0;
    Str<8> KON_KT1;
    Str<8> KON_KT2;
    Str<8> KON_KT3;
    Str<8> KON_KT4;
    Str<8> KON_KT5;
    Str<8> KON_KT6;
    Str<8> KON_KT7;
    Str<8> KON_KT8;
    Str<30> KON_ODG;

    static constexpr Key<KONROB> KeyKONTPRE{0};

    static const Layout& layout();
};

} // namespace tolvera
