/*
 * Describes the KUFPED record, its nine keys and one additional index. The first six keys begin
 * with KU_PRE and so keep the records of a company together; the next three hold a single field
 * and run across companies.
 */
#include "dictionary/records/kufped.h"

namespace tolvera {

const Layout& KUFPED::layout() {
    // The calls to key() and index() are numbered in one sequence: the nine keys are 0 to 8 and
    // ReceiptDate is 9, as in the header. A key added before the index moves it to 10, and its
    // constant must follow.
    static const Layout l = LayoutBuilder<KUFPED>("KUFPED", "KU")
        .field(&KUFPED::KU_PRE, "KU_PRE")
        .field(&KUFPED::KU_RAJ, "KU_RAJ")
        .field(&KUFPED::KU_RED, "KU_RED")
        .field(&KUFPED::KU_TPF, "KU_TPF")
        .field(&KUFPED::KU_BRJ, "KU_BRJ")
        .field(&KUFPED::KU_VRS, "KU_VRS")
        .field(&KUFPED::KU_VPR, "KU_VPR")
        .field(&KUFPED::KU_DAD, "KU_DAD")
        .field(&KUFPED::KU_DAO, "KU_DAO")
        .field(&KUFPED::KU_DAP, "KU_DAP")
        .field(&KUFPED::KU_JCI, "KU_JCI")
        .field(&KUFPED::KU_DJC, "KU_DJC")
        .field(&KUFPED::KU_DAU, "KU_DAU")
        .field(&KUFPED::KU_DOB, "KU_DOB")
        .field(&KUFPED::KU_INP, "KU_INP")
        .field(&KUFPED::KU_IZN, "KU_IZN")
        .field(&KUFPED::KU_IZP, "KU_IZP")
        .field(&KUFPED::KU_IUP, "KU_IUP")
        .field(&KUFPED::KU_UPO, "KU_UPO")
        .field(&KUFPED::KU_UPN, "KU_UPN")
        .field(&KUFPED::KU_IFB, "KU_IFB")
        .field(&KUFPED::KU_IRS, "KU_IRS")
        .field(&KUFPED::KU_IDB, "KU_IDB")
        .field(&KUFPED::KU_ICA, "KU_ICA")
        .field(&KUFPED::KU_PRZ1, "KU_PRZ1")
        .field(&KUFPED::KU_ZAT, "KU_ZAT")
        .field(&KUFPED::KU_OST, "KU_OST")
        .field(&KUFPED::KU_AKC, "KU_AKC")
        .field(&KUFPED::KU_PRV, "KU_PRV")
        .key("KeyKUKPRED", {"KU_PRE", "KU_RED"}, KeyFlag::Primary)
        .key("KeyREDRAJ", {"KU_PRE", "KU_RAJ", "KU_RED"})
        .key("KeyKUKDATUM", {"KU_PRE", "KU_DAO", "KU_RED"})
        .key("KeyKUKDATFAKT", {"KU_PRE", "KU_DAD", "KU_RED"})
        .key("KeyKUKFAKTURA", {"KU_PRE", "KU_DOB", "KU_BRJ"})
        .key("KeyKUPRERAJ", {"KU_PRE", "KU_RAJ", "KU_DAD"})
        .key("KeyKURAJ", {"KU_RAJ"})
        .key("KeyKUKDOBAV", {"KU_DOB"})
        .key("KeyKUKBROJFAKTURE", {"KU_BRJ"})
        // The e-KUF, the VAT return and the domestic and import books select
        // a company's records by their date of receipt, and walk them in the
        // order of KeyKUKPRED or KeyKUKDATFAKT, which the index holds too.
        .index("ReceiptDate", {"KU_PRE", "KU_DAP", "KU_DAD", "KU_RED"})
        .build();
    // In ReceiptDate the invoice date is compared before the number. If one company receives
    // number 9 dated 1 March and number 4 dated 2 March on the same day, 9 comes before 4.
    return l;
}

} // namespace tolvera
