#include "vat/windows/procedures.h"

#include "vat/windows/BrowseKONROB.h"
#include "vat/windows/BrowseREGURED.h"

namespace tolvera {

void registerVatWindows() {
    using namespace kit;
    registerProcedure("BrowseKONROB", [] { startOnNewStation<BrowseKONROB>(); });
    registerWindow("BrowseREGURED", [](const ThreadPtr& t) { return new BrowseREGURED(t); });
}

} // namespace tolvera
