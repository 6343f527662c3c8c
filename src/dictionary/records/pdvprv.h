#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// The computed VAT return, one line per company; held in memory only and
// shared by the whole program.
struct PDVPRV {
    std::int32_t PDV_PRE = 0;
    std::int32_t PDV_BRJ = 0;
    Dec<6> PDV_ILP;
    Dec<6> PDV_VIZ;
    Dec<6> PDV_VOP;
    Dec<6> PDV_IZP;
    Dec<6> PDV_IFB;
    Dec<6> PDV_IRS;
    Dec<6> PDV_IDB;
    Dec<6> PDV_ULP;
    Dec<6> PDV_VUZ;
    Dec<6> PDV_IPP;
    Dec<6> PDV_UP1;
    Dec<6> PDV_UP2;
    Dec<6> PDV_UP3;
    Str<30> PDV_OSB;

    static constexpr Key<PDVPRV> KeyPDVPRED{0};
    static constexpr Key<PDVPRV> KeyPDVRBJ{1};

    static const Layout& layout();
};

} // namespace tolvera
