/*
 * Looks the e-book folder up on every call and caches nothing.
 */
#include "dictionary/paths.h"

#include "base/platform/system.h"

namespace tolvera {

std::filesystem::path tolveraFolder() {
    // value_or() evaluates its argument first, so defaultEbookFolder() runs even when the variable
    // is set.
    return platform::environmentPath("TOLVERA_FOLDER").value_or(platform::defaultEbookFolder());
}

} // namespace tolvera
