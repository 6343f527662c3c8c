#pragma once
// The VAT return of tolvera-cli pdv and print pdv: computed from both books
// like the VAT return window does, into PDVPRV.
#include <string>

#include "cli/options.h"
#include "dictionary/records/pdvprv.h"

namespace tolvera {
class Station;
}

namespace tolvera::cli {

// Reads --company, --office, --from and --to, sets the shared selection
// and adds the return to PDVPRV. Returns 0 with the return in `out`, else
// the exit code after the message (2 bad arguments, 1 refused or an
// unknown company).
int computeReturn(const std::string& name, const std::string& usage, Options& opt, Station& st, PDVPRV& out);

} // namespace tolvera::cli
