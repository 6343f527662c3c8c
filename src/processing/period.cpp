/*
 * Copies the shared company and dates into a Period and words the read-error reason used in
 * refusals.
 */
#include "processing/period.h"

#include "dictionary/selection.h"

namespace tolvera {

Period Period::fromSelection() {
    return Period{G1.W1_PRE.load(), G1.W1_DATOD.load(), G1.W1_DATDO.load()};
}

std::string bookReadBroken(std::string_view file) {
    std::string s = "čitanje knjige ";
    s += file;
    s += " je prekinuto greškom";
    return s;
}

} // namespace tolvera
