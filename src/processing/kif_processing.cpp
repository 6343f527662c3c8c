/*
 * Walks one company's outgoing invoices of a period and adds up their amount columns. The sums are
 * kept exact during the walk and squeezed into the narrower window fields only at the end, where
 * one misfit refuses the whole set. A result is therefore either complete or zero with a reason.
 */
#include "processing/kif_processing.h"

#include "dictionary/station.h"
#include "processing/amounts.h"

namespace tolvera {

bool kifListed(const KIFPED& r, const Period& p) {
    return r.KI_PRE == p.company && p.contains(r.KI_DAD);
}

ListWalk forEachKifListed(Station& st, const Period& p, const std::function<bool(const KIFPED&)>& row) {
    ListWalk w;
    w.readFailed = !forEachDated(st.KI, KIFPED::KeyKIFDATUM, &KIFPED::KI_PRE, &KIFPED::KI_DAD, p, [&](const KIFPED& r) {
        // Counted before the callback answers, so the record that stops the walk is included. A
        // stop is not an error: forEachDated returns true for it.
        ++w.rows;
        return row(r);
    });
    return w;
}

void KifSums::add(const KIFPED& r) {
    IZN += r.KI_IZN;
    IZP += r.KI_IZP;
    IZI += r.KI_IZI;
    OSP += r.KI_OSP;
    OSN += r.KI_OSN;
    IPO += r.KI_IPO;
    IPN += r.KI_IPN;
    IPD += r.KI_IPD;
    IFB += r.KI_IFB;
    IRS += r.KI_IRS;
    IDB += r.KI_IDB;
}

KifTotalsResult kifTotalsFrom(const KifSums& s, std::int64_t rows) {
    KifTotalsResult r;
    r.rows = rows;
    KifTotals& t = r.totals;
    std::string& why = r.refusal;
    // All eleven calls share one reason text, which is how a misfit in one column is known after
    // the last call.
    storeTotal(t.W1_IZN, s.IZN, "Iznos fakture sa porezom", why);
    storeTotal(t.W1_IZP, s.IZP, "Iznos interne fakture", why);
    storeTotal(t.W1_IZI, s.IZI, "Iznos fakture-izvoz", why);
    storeTotal(t.W1_OSP, s.OSP, "Iznos fakt-ostalo oslobođ.", why);
    storeTotal(t.W1_OSN, s.OSN, "Osn.za PDV por.obveznicima", why);
    storeTotal(t.W1_IPO, s.IPO, "Iznos PDV por.obveznicima", why);
    storeTotal(t.W1_IPN, s.IPN, "Osn.za obr.PDV kup.koji nisu por.obv.", why);
    storeTotal(t.W1_IPD, s.IPD, "Iznos PDV kupcima.koji nisu por.ob.", why);
    storeTotal(t.W1_IFB, s.IFB, "Iznos PDV kup.koji nisu por.ob.FBIH", why);
    storeTotal(t.W1_IRS, s.IRS, "Iznos PDV kup.koji nisu por.ob.RS", why);
    storeTotal(t.W1_IDB, s.IDB, "Iznos PDV kup.koji nisu por.ob.dis.Brčko", why);
    // Clears the columns that did fit, so no partial set is shown; rows keeps its count.
    if (!why.empty()) r.totals = KifTotals{};
    return r;
}

KifTotalsResult kifTotals(Station& st, const Period& p, const std::function<void(const KifSums&)>& running) {
    KifSums sums;
    ListWalk w = forEachKifListed(st, p, [&](const KIFPED& r) {
        sums.add(r);
        if (running) running(sums);
        return true;
    });
    // This refusal leaves rows at 0, while a sum that is too wide keeps the count of records read.
    // ObradaKIFPED::refilled tells the two apart by that.
    if (w.readFailed) {
        KifTotalsResult refused;
        refused.refusal = totalsReadBroken("KIFPED");
        return refused;
    }
    return kifTotalsFrom(sums, w.rows);
}

} // namespace tolvera
