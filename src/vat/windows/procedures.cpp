/*
 * Registers windows under text names, so that other code can open them without including their
 * headers.
 */
#include "vat/windows/procedures.h"

#include "vat/windows/BrowseKONROB.h"
#include "vat/windows/BrowseREGURED.h"
#include "vat/windows/Pdvprijava.h"

namespace tolvera {

void registerVatWindows() {
    using namespace kit;
    // Procedures start on a station of their own, whereas the registered window below runs on its
    // caller's thread.
    registerProcedure("BrowseKONROB", [] { startOnNewStation<BrowseKONROB>(); });
    registerProcedure("Pdvprijava", [] { startOnNewStation<Pdvprijava>(); });
    registerWindow("BrowseREGURED", [](const ThreadPtr& t) { return new BrowseREGURED(t); });
}

} // namespace tolvera
