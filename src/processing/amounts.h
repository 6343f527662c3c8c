#pragma once
// Moving an exact running sum into a total of fixed width: a sum that does
// not fit is refused with a message naming it, never cut.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/decimal.h"

namespace tolvera {

// "Zbir "<label>" iznosi <amount> i ne stane u polje od <digits> cifara."
std::string totalTooLarge(std::string_view label, Decimal value, int digits);

// "Zbir nije formiran: čitanje knjige <file> je prekinuto greškom, pa ne bi
// bio potpun." A read error is not the end of the list.
std::string totalsReadBroken(std::string_view file);

// True when stored; otherwise leaves `out` as it was and, unless a refusal
// is already recorded, records why.
template <int B>
bool storeTotal(Dec<B>& out, Decimal value, std::string_view label, std::string& refusal) {
    if (!value.fits(Dec<B>::kDigits)) {
        if (refusal.empty()) refusal = totalTooLarge(label, value, Dec<B>::kDigits);
        return false;
    }
    out = value;
    return true;
}

// A list's totals, as wide as the window's fields, and how they were made.
template <class Totals>
struct TotalsResult {
    Totals totals;         // all 0 when refused
    std::int64_t rows = 0; // records summed; 0 when a read error refused them
    std::string refusal;   // set when a sum does not fit its total or the book could not be read to its end
    bool ok() const { return refusal.empty(); }
};

} // namespace tolvera
