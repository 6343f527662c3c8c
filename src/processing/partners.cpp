/*
 * Fetches partner fields by code and remembers them for the run, so a code repeated on many
 * invoices is read once. After the first read error each lookup returns an empty partner.
 */
#include "processing/partners.h"

#include <string>

#include "dictionary/station.h"

namespace tolvera {

Str<50> partnerLine(const PartnerInfo& p) {
    std::string s(p.U3_NPA.view());
    s += ' ';
    s += p.U3_MPA.view();
    return Str<50>(s);
}

// Members are built in declaration order, so the file is open before the snapshot starts and is
// closed after it ends.
PartnerLookup::PartnerLookup(Station& st) : st_(st), open_(st.PKO), state_(st.PKO) {
    readFailed_ = !state_.active(); // its message is shown
}

const PartnerInfo& PartnerLookup::get(std::int32_t code) {
    static const PartnerInfo unread{};
    if (readFailed_) return unread;
    auto it = cache_.find(code);
    if (it != cache_.end()) return it->second;
    PartnerInfo info;
    // Only the fields a row takes: a partner's record is wide.
    static const std::vector<int> kRowFields = {PKOMIT::layout().fieldIndex("U3_NPA"), PKOMIT::layout().fieldIndex("U3_MPA"),
                                                PKOMIT::layout().fieldIndex("U3_POB"), PKOMIT::layout().fieldIndex("U3_MBR")};
    st_.PKO.U3_SPA = code;
    if (st_.PKO.fetchFields(PKOMIT::KeyU3_SPA, kRowFields)) {
        info.found = true;
        info.U3_NPA = st_.PKO.U3_NPA;
        info.U3_MPA = st_.PKO.U3_MPA;
        info.U3_POB = st_.PKO.U3_POB;
        info.U3_MBR = st_.PKO.U3_MBR;
    } else if (st_.PKO.readFailed()) {
        readFailed_ = true;
        return unread; // not kept: the run stops
    }
    // Missing partners are kept too, with found false, so they are not searched for again.
    // References to elements of an unordered_map survive later insertions, which lets callers hold
    // the result.
    return cache_.emplace(code, info).first->second;
}

} // namespace tolvera
