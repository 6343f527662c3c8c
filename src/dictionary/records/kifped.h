#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// The book of outgoing invoices (KIF): one record per invoice or customs
// document of one company, numbered by KI_RED.
struct KIFPED {
    std::int32_t KI_PRE = 0;
    std::int32_t KI_RAJ = 0;
    std::int32_t KI_RED = 0;
    std::uint8_t KI_TPF = 0;
    Str<20> KI_BRJ;
    std::uint8_t KI_VRS = 0;
    std::uint8_t KI_VPR = 0;
    Date KI_DAD;
    Str<20> KI_JCI;
    Date KI_DJC;
    std::int32_t KI_KUP = 0;
    Dec<7> KI_IZN;
    Dec<7> KI_IZP;
    Dec<7> KI_IZI;
    Dec<6> KI_OSP;
    Dec<6> KI_OSN;
    Dec<6> KI_IPO;
    Dec<6> KI_IPN;
    Dec<6> KI_IPD;
    Dec<6> KI_IFB;
    Dec<6> KI_IRS;
    Dec<6> KI_IDB;

    static constexpr Key<KIFPED> KeyKIFPREDUZECE{0};
    static constexpr Key<KIFPED> KeyKIFDATUM{1};
    static constexpr Key<KIFPED> KeyKIFRACUN{2};
    static constexpr Key<KIFPED> KeyKIFPRERAJ{3};
    static constexpr Key<KIFPED> KeyKIRAJ{4};
    static constexpr Key<KIFPED> KeyKIFKUPAC{5};
    static constexpr Key<KIFPED> KeyKIFBROJFAKTURE{6};

    static const Layout& layout();
};

} // namespace tolvera
