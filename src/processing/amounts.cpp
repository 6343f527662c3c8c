/*
 * Builds the refusal texts for totals; the text for a broken read embeds the wording of
 * bookReadBroken(), so both messages name the failure alike.
 */
#include "processing/amounts.h"

#include "processing/period.h"

namespace tolvera {

std::string totalTooLarge(std::string_view label, Decimal value, int digits) {
    std::string s = "Zbir \"";
    s += label;
    s += "\" iznosi ";
    s += value.plain();
    s += " i ne stane u polje od ";
    s += std::to_string(digits);
    s += " cifara.";
    return s;
}

std::string totalsReadBroken(std::string_view file) {
    return "Zbir nije formiran: " + bookReadBroken(file) + ", pa ne bi bio potpun.";
}

} // namespace tolvera
