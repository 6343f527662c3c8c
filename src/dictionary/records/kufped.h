#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// The book of incoming invoices (KUF): one record per invoice or customs
// document of one company, numbered by KU_RED.
struct KUFPED {
    std::int32_t KU_PRE = 0;
    std::int32_t KU_RAJ = 0;
    std::int32_t KU_RED = 0;
    std::uint8_t KU_TPF = 0;
    Str<20> KU_BRJ;
    std::uint8_t KU_VRS = 0;
    std::uint8_t KU_VPR = 0;
    Date KU_DAD;
    Date KU_DAO;
    Date KU_DAP;
    Str<20> KU_JCI;
    Date KU_DJC;
    Date KU_DAU;
    std::int32_t KU_DOB = 0;
    Dec<7> KU_INP;
    Dec<7> KU_IZN;
    Dec<6> KU_IZP;
    Dec<6> KU_IUP;
    Dec<6> KU_UPO;
    Dec<6> KU_UPN;
    Dec<6> KU_IFB;
    Dec<6> KU_IRS;
    Dec<6> KU_IDB;
    Dec<6> KU_ICA;
    Dec<6> KU_PRZ1;
    Dec<6> KU_ZAT;
    Dec<6> KU_OST;
    Dec<6> KU_AKC;
    Dec<6> KU_PRV;

    static constexpr Key<KUFPED> KeyKUKPRED{0};
    static constexpr Key<KUFPED> KeyREDRAJ{1};
    static constexpr Key<KUFPED> KeyKUKDATUM{2};
    static constexpr Key<KUFPED> KeyKUKDATFAKT{3};
    static constexpr Key<KUFPED> KeyKUKFAKTURA{4};
    static constexpr Key<KUFPED> KeyKUPRERAJ{5};
    static constexpr Key<KUFPED> KeyKURAJ{6};
    static constexpr Key<KUFPED> KeyKUKDOBAV{7};
    static constexpr Key<KUFPED> KeyKUKBROJFAKTURE{8};
    // The program's own index: company, date of receipt, invoice date,
    // sequence number.
    static constexpr Key<KUFPED> ReceiptDate{9};

    static const Layout& layout();
};

} // namespace tolvera
