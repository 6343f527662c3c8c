/*
 * Lists and sums one company's incoming invoices by processing date, for the whole book or for one
 * kind of purchase. One walk serves all three lists: the key limits it to company and period, and
 * the kind is tested record by record. Sums start at zero on each call and stay exact until they
 * are stored in the window fields.
 */
#include "processing/kuf_processing.h"

#include "dictionary/station.h"
#include "processing/amounts.h"

namespace tolvera {

const char* procedureName(KufList l) {
    switch (l) {
    case KufList::All: return "ObradaKUFPED";
    case KufList::Domestic: return "ObradaKUFPED1";
    case KufList::Import: return "ObradaKUFPED2";
    }
    return "";
}

const char* tabText(KufList l) {
    switch (l) {
    case KufList::All: return "Svi podaci";
    case KufList::Domestic: return "Domaća roba";
    case KufList::Import: return "Uvoz";
    }
    return "";
}

namespace {
bool kindListed(const KUFPED& r, KufList l) {
    switch (l) {
    // The whole list takes records of any kind, including values other than 1 and 2.
    case KufList::All: return true;
    case KufList::Domestic: return r.KU_VRS == 1;
    case KufList::Import: return r.KU_VRS == 2;
    }
    return false;
}
} // namespace

bool kufListed(const KUFPED& r, const Period& p, KufList l) {
    // Tests the same company, date and kind as the walk below, for callers that hold a single
    // record; the two must be changed together.
    return r.KU_PRE == p.company && p.contains(r.KU_DAO) && kindListed(r, l);
}

ListWalk forEachKufListed(Station& st, const Period& p, KufList l, const std::function<bool(const KUFPED&)>& row) {
    ListWalk w;
    w.readFailed = !forEachDated(st.KU, KUFPED::KeyKUKDATUM, &KUFPED::KU_PRE, &KUFPED::KU_DAO, p, [&](const KUFPED& r) {
        // Returning true skips the record and goes on; false would end the walk at the first
        // record of another kind. Skipped records are not counted: kinds 1, 2, 1 give rows = 2 in
        // the domestic list.
        if (!kindListed(r, l)) return true;
        ++w.rows;
        return row(r);
    });
    return w;
}

void KufSums::add(const KUFPED& r) {
    INP += r.KU_INP;
    IZN += r.KU_IZN;
    IZP += r.KU_IZP;
    IUP += r.KU_IUP;
    UPO += r.KU_UPO;
    UPN += r.KU_UPN;
}

KufTotalsResult kufTotalsFrom(const KufSums& s, std::int64_t rows) {
    KufTotalsResult r;
    r.rows = rows;
    KufTotals& t = r.totals;
    std::string& why = r.refusal;
    storeTotal(t.W1_INP, s.INP, "Iznos faktura bez poreza", why);
    storeTotal(t.W1_IZN, s.IZN, "Iznos faktura sa porezom", why);
    storeTotal(t.W1_IZP, s.IZP, "Iznos paušalne naknade", why);
    storeTotal(t.W1_IUP, s.IUP, "Ukupni iznos ulaznog poreza", why);
    storeTotal(t.W1_UPO, s.UPO, "Ulazni porez koji se može odbiti", why);
    storeTotal(t.W1_UPN, s.UPN, "Ulazni porez koji se ne može odbiti", why);
    // One sum that does not fit sets all six totals back to zero, since the columns belong
    // together.
    if (!why.empty()) r.totals = KufTotals{};
    return r;
}

KufTotalsResult zbir(Station& st, const Period& p, KufList l, const std::function<void(const KufSums&)>& running) {
    KufSums sums;
    ListWalk w = forEachKufListed(st, p, l, [&](const KUFPED& r) {
        sums.add(r);
        // The callback is optional, and calling an empty std::function would throw.
        if (running) running(sums);
        return true;
    });
    // The sums cover only part of the book here, so they are dropped and just the reason is
    // returned.
    if (w.readFailed) {
        KufTotalsResult refused;
        refused.refusal = totalsReadBroken("KUFPED");
        return refused;
    }
    return kufTotalsFrom(sums, w.rows);
}

} // namespace tolvera
