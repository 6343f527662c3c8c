#pragma once
// The KIF processing list: one company's outgoing invoices of a period, by
// invoice date, and the eleven totals under it.
#include <cstdint>
#include <functional>
#include <string>

#include "base/decimal.h"
#include "dictionary/records/kifped.h"
#include "processing/amounts.h"
#include "processing/period.h"

namespace tolvera {

class Station;

// The list's filter: the company, and the invoice date inside the period
// (both ends included).
bool kifListed(const KIFPED& r, const Period& p);

// Reads the listed records in list order (KI:KeyKIFDATUM: company, invoice
// date, ordinal) into st.KI and hands each to `row`, which returns false to
// stop. Only the company's records of the period are read. Returns the
// number of rows handed over and whether a read error cut the walk short.
ListWalk forEachKifListed(Station& st, const Period& p, const std::function<bool(const KIFPED&)>& row);

// Exact running sums of the eleven amount columns.
struct KifSums {
    Decimal IZN, IZP, IZI, OSP, OSN, IPO, IPN, IPD, IFB, IRS, IDB;
    void add(const KIFPED& r);
    bool operator==(const KifSums&) const = default;
};

// The totals of the window, as wide as its fields.
struct KifTotals {
    Dec<7> W1_IZN, W1_IZP, W1_IZI;
    Dec<6> W1_OSP, W1_OSN, W1_IPO, W1_IPN, W1_IPD, W1_IFB, W1_IRS, W1_IDB;
};

using KifTotalsResult = TotalsResult<KifTotals>;

// Stores exact sums into the totals; a sum that does not fit refuses them all.
KifTotalsResult kifTotalsFrom(const KifSums& sums, std::int64_t rows);

// The totals over every listed record, visible or not; refused when the
// book cannot be read to its end. `running` sees the sums after each record.
KifTotalsResult kifTotals(Station& st, const Period& p, const std::function<void(const KifSums&)>& running = {});

} // namespace tolvera
