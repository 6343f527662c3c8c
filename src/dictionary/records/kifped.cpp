/*
 * Describes the KIFPED record and the seven orders in which it can be read. The first four keys
 * begin with KI_PRE, so the records of one company lie together in them; the last three leave the
 * company out and run across all companies.
 */
#include "dictionary/records/kifped.h"

namespace tolvera {

const Layout& KIFPED::layout() {
    // KI_RED alone does not identify a record: the primary key pairs it with KI_PRE. In
    // KeyKIFDATUM it comes last and settles equal dates, so numbers 8 and 12 of one company and
    // day follow in that order.
    static const Layout l = LayoutBuilder<KIFPED>("KIFPED", "KI")
        .field(&KIFPED::KI_PRE, "KI_PRE")
        .field(&KIFPED::KI_RAJ, "KI_RAJ")
        .field(&KIFPED::KI_RED, "KI_RED")
        .field(&KIFPED::KI_TPF, "KI_TPF")
        .field(&KIFPED::KI_BRJ, "KI_BRJ")
        .field(&KIFPED::KI_VRS, "KI_VRS")
        .field(&KIFPED::KI_VPR, "KI_VPR")
        .field(&KIFPED::KI_DAD, "KI_DAD")
        .field(&KIFPED::KI_JCI, "KI_JCI")
        .field(&KIFPED::KI_DJC, "KI_DJC")
        .field(&KIFPED::KI_KUP, "KI_KUP")
        .field(&KIFPED::KI_IZN, "KI_IZN")
        .field(&KIFPED::KI_IZP, "KI_IZP")
        .field(&KIFPED::KI_IZI, "KI_IZI")
        .field(&KIFPED::KI_OSP, "KI_OSP")
        .field(&KIFPED::KI_OSN, "KI_OSN")
        .field(&KIFPED::KI_IPO, "KI_IPO")
        .field(&KIFPED::KI_IPN, "KI_IPN")
        .field(&KIFPED::KI_IPD, "KI_IPD")
        .field(&KIFPED::KI_IFB, "KI_IFB")
        .field(&KIFPED::KI_IRS, "KI_IRS")
        .field(&KIFPED::KI_IDB, "KI_IDB")
        .key("KeyKIFPREDUZECE", {"KI_PRE", "KI_RED"}, KeyFlag::Primary)
        .key("KeyKIFDATUM", {"KI_PRE", "KI_DAD", "KI_RED"})
        .key("KeyKIFRACUN", {"KI_PRE", "KI_KUP", "KI_BRJ"})
        .key("KeyKIFPRERAJ", {"KI_PRE", "KI_RAJ", "KI_DAD"})
        .key("KeyKIRAJ", {"KI_RAJ"})
        .key("KeyKIFKUPAC", {"KI_KUP"})
        .key("KeyKIFBROJFAKTURE", {"KI_BRJ"})
        .build();
    return l;
}

} // namespace tolvera
