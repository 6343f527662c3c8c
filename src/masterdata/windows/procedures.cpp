/*
 * Registers the windows of this subsystem by name, in two ways. A procedure entry starts its
 * window on a new station; a window entry is a factory that builds the list on the thread the
 * caller passes in. Three lists are registered both ways.
 */
#include "masterdata/windows/procedures.h"

#include "masterdata/windows/Autor.h"
#include "masterdata/windows/BrowseBANKE.h"
#include "masterdata/windows/BrowseBANKE1.h"
#include "masterdata/windows/BrowseDRZAVE.h"
#include "masterdata/windows/BrowseOPCIJE.h"
#include "masterdata/windows/BrowseOPSTIN.h"
#include "masterdata/windows/BrowsePKOMIT.h"
#include "masterdata/windows/BrowsePPODAC.h"
#include "masterdata/windows/BrowseREGIJE.h"
#include "masterdata/windows/BrowseRPODAC.h"

namespace tolvera {

void registerMasterdataWindows() {
    using kit::registerProcedure;
    using kit::startOnNewStation;
    // The window is made when the entry is called, not here. The compiler does not check the
    // string against the class, so the two must be kept equal by hand.
    registerProcedure("BrowseDRZAVE", [] { startOnNewStation<BrowseDRZAVE>(); });
    registerProcedure("BrowseREGIJE", [] { startOnNewStation<BrowseREGIJE>(); });
    registerProcedure("BrowseOPSTIN", [] { startOnNewStation<BrowseOPSTIN>(); });
    registerProcedure("BrowseBANKE", [] { startOnNewStation<BrowseBANKE>(); });
    registerProcedure("BrowseBANKE1", [] { startOnNewStation<BrowseBANKE1>(); });
    registerProcedure("BrowsePKOMIT", [] { startOnNewStation<BrowsePKOMIT>(); });
    registerProcedure("Autor", [] { startOnNewStation<Autor>(); });
    registerProcedure("BrowsePPODAC", [] { startOnNewStation<BrowsePPODAC>(); });
    registerProcedure("BrowseRPODAC", [] { startOnNewStation<BrowseRPODAC>(); });
    registerProcedure("BrowseOPCIJE", [] { startOnNewStation<BrowseOPCIJE>(); });
    // The selection lists of the company, unit and partner lookups in other subsystems' forms.
    kit::registerWindow("BrowsePPODAC", [](const kit::ThreadPtr& t) { return new BrowsePPODAC(t); });
    // Shares its name with a procedure above but opens no station: the list runs on the given
    // thread.
    kit::registerWindow("BrowseRPODAC", [](const kit::ThreadPtr& t) { return new BrowseRPODAC(t); });
    kit::registerWindow("BrowsePKOMIT", [](const kit::ThreadPtr& t) { return new BrowsePKOMIT(t); });
}

} // namespace tolvera
