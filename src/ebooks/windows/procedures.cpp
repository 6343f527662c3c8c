/*
 * Ties the name "TolveraExport" to a callback that starts its window on a new station.
 */
#include "ebooks/windows/procedures.h"

#include "ebooks/windows/TolveraExport.h"

namespace tolvera {

void registerEbooksWindows() {
    kit::registerProcedure("TolveraExport", [] { kit::startOnNewStation<TolveraExport>(); });
}

} // namespace tolvera
