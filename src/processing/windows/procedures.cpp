#include "processing/windows/procedures.h"

#include "processing/windows/UpitKIFPED.h"
#include "processing/windows/UpitKUFPED.h"

namespace tolvera {

void registerProcessingWindows() {
    using namespace kit;
    registerProcedure("UpitKIFPED", [] { startOnNewStation<UpitKIFPED>(); });
    registerProcedure("UpitKUFPED", [] { startOnNewStation<UpitKUFPED>(); });
    // The book browses' "Obrada" buttons start them by these names.
    registerWindow("UpitKIFPED", [](const ThreadPtr& t) { return new UpitKIFPED(t); });
    registerWindow("UpitKUFPED", [](const ThreadPtr& t) { return new UpitKUFPED(t); });
}

} // namespace tolvera
