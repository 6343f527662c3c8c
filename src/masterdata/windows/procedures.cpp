#include "masterdata/windows/procedures.h"

#include "masterdata/windows/Autor.h"
#include "masterdata/windows/BrowseBANKE.h"
#include "masterdata/windows/BrowseBANKE1.h"
#include "masterdata/windows/BrowseDRZAVE.h"
#include "masterdata/windows/BrowseOPSTIN.h"
#include "masterdata/windows/BrowsePKOMIT.h"
#include "masterdata/windows/BrowseREGIJE.h"

namespace tolvera {

void registerMasterdataWindows() {
    using kit::registerProcedure;
    using kit::startOnNewStation;
    registerProcedure("BrowseDRZAVE", [] { startOnNewStation<BrowseDRZAVE>(); });
    registerProcedure("BrowseREGIJE", [] { startOnNewStation<BrowseREGIJE>(); });
    registerProcedure("BrowseOPSTIN", [] { startOnNewStation<BrowseOPSTIN>(); });
    registerProcedure("BrowseBANKE", [] { startOnNewStation<BrowseBANKE>(); });
    registerProcedure("BrowseBANKE1", [] { startOnNewStation<BrowseBANKE1>(); });
    registerProcedure("BrowsePKOMIT", [] { startOnNewStation<BrowsePKOMIT>(); });
    registerProcedure("Autor", [] { startOnNewStation<Autor>(); });
}

} // namespace tolvera
