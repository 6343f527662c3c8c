#pragma once
// The three KUF processing lists: one company's incoming invoices of a
// period by processing date, all of them, the domestic ones or the imports,
// and the "Zbir" totals under them.
#include <cstdint>
#include <functional>
#include <string>

#include "base/decimal.h"
#include "dictionary/records/kufped.h"
#include "processing/amounts.h"
#include "processing/period.h"

namespace tolvera {

class Station;

enum class KufList {
    All,      // ObradaKUFPED, "Svi podaci"
    Domestic, // ObradaKUFPED1, "Domaća roba": KU:KU_VRS = 1
    Import,   // ObradaKUFPED2, "Uvoz": KU:KU_VRS = 2
};

const char* procedureName(KufList l); // "ObradaKUFPED", ...
const char* tabText(KufList l);       // "Svi podaci", "Domaća roba", "Uvoz" (UTF-8)

// The list's filter: the company, the processing date inside the period
// (both ends included) and, for the domestic and import lists, the kind.
bool kufListed(const KUFPED& r, const Period& p, KufList l);

// Reads the listed records in list order (KU:KeyKUKDATUM: company,
// processing date, ordinal) into st.KU and hands each to `row`, which
// returns false to stop. Returns the number of rows handed over and whether
// a read error cut the walk short.
ListWalk forEachKufListed(Station& st, const Period& p, KufList l,
                              const std::function<bool(const KUFPED&)>& row);

// Exact running sums of the six amount columns.
struct KufSums {
    Decimal INP, IZN, IZP, IUP, UPO, UPN;
    void add(const KUFPED& r);
    bool operator==(const KufSums&) const = default;
};

// The totals of the windows, as wide as their fields.
struct KufTotals {
    Dec<7> W1_INP, W1_IZN;
    Dec<6> W1_IZP, W1_IUP, W1_UPO, W1_UPN;
};

using KufTotalsResult = TotalsResult<KufTotals>;

KufTotalsResult kufTotalsFrom(const KufSums& sums, std::int64_t rows);

// "Zbir": from zero over exactly the listed records, so pressing it again
// gives the same totals; refused when the book cannot be read to its end. `running` sees the sums after each record, for a
// window that shows them running up.
KufTotalsResult zbir(Station& st, const Period& p, KufList l,
                     const std::function<void(const KufSums&)>& running = {});

} // namespace tolvera
