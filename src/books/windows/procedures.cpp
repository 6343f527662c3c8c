/*
 * Binds the procedure names of the two book browses to callbacks that start the matching browse on
 * a new station.
 */
#include "books/windows/procedures.h"

#include "books/windows/BrowseKIFPED.h"
#include "books/windows/BrowseKUFPED.h"

namespace tolvera {

void registerBooksWindows() {
    using kit::registerProcedure;
    using kit::startOnNewStation;
    registerProcedure("BrowseKUFPED", [] { startOnNewStation<BrowseKUFPED>(); });
    registerProcedure("BrowseKIFPED", [] { startOnNewStation<BrowseKIFPED>(); });
}

} // namespace tolvera
