#include "processing/windows/procedures.h"

#include "processing/windows/UpitKIFPED.h"
#include "processing/windows/UpitKUFPED.h"

namespace tolvera {

void registerProcessingWindows() {
    using namespace kit;
    registerProcedure("UpitKIFPED", [] { startOnNewStation<UpitKIFPED>(); });
    registerProcedure("UpitKUFPED", [] { startOnNewStation<UpitKUFPED>(); });
}

} // namespace tolvera
