/*
 * Runs the rules for an invoice typed field by field. When the cursor enters a field, `enter`
 * checks or fills values in L1 and returns an Outcome carrying messages, the field to go to and
 * the wish to redraw. A value is checked at a field visited after it, so the rules depend on the
 * order in which the window visits its fields. The station's buffers serve the lookups, while the
 * typed values live in L1 until `save` copies them into the KUFPED buffer and inserts the record.
 */
#include "books/kuf_entry.h"

#include "books/sequence_numbers.h"
#include "dictionary/station.h"

namespace tolvera::books {

namespace {
bool customsType(std::uint8_t type) { return type == 4 || type == 5; }
} // namespace

KufEntry::KufEntry(Station& st) : st_(st) { L1.KU_VRS = 1; }

// KU_UPO and KU_UPN together equal KU_IUP on either path: a tax of 17.00 gives 17.00 and 0 when
// U3_OBV is 1, otherwise 0 and 17.00. Both are written each time, so no share is left over from
// another supplier.
void splitInputTax(KUFPED& v, const PKOMIT& supplier) {
    if (supplier.U3_OBV == 1) {
        v.KU_UPO = v.KU_IUP;
        v.KU_UPN = Decimal{};
    } else {
        v.KU_UPO = Decimal{};
        v.KU_UPN = v.KU_IUP;
    }
}

bool computeTotal(KUFPED& v) {
    const Decimal sum = v.KU_INP + v.KU_IUP;
    if (!sum.fits(Dec<7>::kDigits)) return false;
    v.KU_IZN = sum;
    return true;
}

// Skips blanks, takes at most one sign and stops at the first character that is no digit: "
// -12/3" gives -12, "A12" gives 0.
long long leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) minus = text[i++] == '-';
    long long n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > 1'000'000'000'000LL) break; // the digits beyond tell nothing more: not 0
    }
    return minus ? -n : n;
}

bool KufEntry::readSupplier() {
    // Emptied first, so that nothing of the supplier read before stays beside the new key.
    st_.PKO.clear();
    st_.PKO.U3_SPA = L1.KU_DOB;
    return st_.PKO.fetch(PKOMIT::KeyU3_SPA);
}

Outcome KufEntry::enter(std::string_view field, bool backward) {
    Outcome o;
    KUFPED& v = L1;
    if (field == "KU_RAJ") {
        unitEntered(st_.KU, st_.OPC, v.KU_PRE, v.KU_RED, o);
    } else if (field == "KU_RED") {
        v.KU_TPF = 1;
        o.redraw = true;
    } else if (field == "KU_DAO") {
        v.KU_DAO = today();
        // The type has just been chosen when the cursor gets here, and KU_VRS is visited next, so
        // the kind set here is a proposal that can still be changed.
        if (customsType(v.KU_TPF)) v.KU_VRS = 2;
        if (v.KU_TPF == 3) v.KU_VPR = 1;
        o.redraw = true;
    } else if (field == "KU_DAD") {
        if (v.KU_BRJ.empty()) o.back("Broj računa mora biti unešen", "KU_BRJ");
    } else if (field == "KU_JCI" || field == "KU_DJC") {
        // A domestic purchase that is no customs document has no JCI: the
        // cursor passes over the group, going the way it came.
        const bool noJci = v.KU_VRS == 1 && !customsType(v.KU_TPF);
        if (noJci && (field == "KU_JCI" || backward)) o.moveTo(backward ? "KU_DAD" : "KU_DAP");
        else if (field == "KU_DJC" && v.KU_VRS == 2 && v.KU_JCI.empty()) o.back("Broj JCI mora biti unešen", "KU_JCI");
    } else if (field == "KU_DAP") {
        if (v.KU_VRS == 2) {
            // Stricter than the check at KU_DJC, which is content with any text: "A12" passes
            // there but reads as 0 here and sends the cursor back.
            if (leadingNumber(v.KU_JCI.view()) == 0) o.back("Broj JCI mora biti unešen", "KU_JCI");
            if (v.KU_DJC.isNull()) o.back("Datum JCI mora biti unešen", "KU_DJC");
        }
    } else if (field == "KU_DAU") {
        if (v.KU_DAP.isNull()) o.back("Datum prijema fakture mora biti unešen", "KU_DAP");
    } else if (field == "KU_INP") {
        readSupplier();
        const PKOMIT& s = st_.PKO;
        if ((s.U3_OBV == 0 && s.U3_PPO == 0) || s.U3_MBR.empty())
            o.back("Ne postoje opcije o PDV za dobavljača ili nema ident.broja za dobavljača ", "KU_DOB");
    } else if (field == "KU_IZN") {
        // Read again because the PKO buffer is shared through the station and KU_DOB may have
        // changed since KU_INP. Both addends are typed by now; entering KU_IZN once more splits
        // and adds afresh, replacing what stood in KU_UPO, KU_UPN and KU_IZN.
        readSupplier();
        splitInputTax(v, st_.PKO);
        if (!computeTotal(v))
            o.back("Iznos fakture bez poreza i ulazni porez zajedno imaju više od 13 cifara.", "KU_INP");
        o.redraw = true;
    } else if (field == kSaveEntry) {
        return save();
    }
    return o;
}

Outcome KufEntry::save() {
    Outcome o;
    // Nothing to file an invoice under: nothing is booked.
    if (!hasItsKey(L1.KU_PRE, L1.KU_RED, "KU_PRE", "KU_RED", o)) return o;
    auto& ku = st_.KU;
    ku = L1; // every field of the record from its window value
    if (!ku.insert()) {
        // The file has shown why (a company and sequence number on file
        // already, a write that failed); nothing was added.
        o.focus = "KU_RED";
        return o;
    }
    o.saved = true;
    o.listToEnd = true;
    // L1 changes only once the insert has succeeded. The customs fields and the kind of purchase
    // start anew, the other values stay for the next invoice. KU_RED goes from 41 to 42, say; at
    // kMaxSequenceNumber there is no next number and it keeps its value.
    L1.KU_JCI = std::string_view{};
    L1.KU_DJC = Date{};
    L1.KU_VRS = 1;
    if (auto next = nextSequenceNumber(L1.KU_RED)) L1.KU_RED = *next;
    o.redraw = true;
    o.moveTo("KU_RED");
    return o;
}

} // namespace tolvera::books
