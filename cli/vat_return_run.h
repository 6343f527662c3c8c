#pragma once
// The VAT return of tolvera-cli pdv and print pdv: computed from both books
// like the VAT return window does.
#include <string>

#include "cli/options.h"
#include "dictionary/records/pdvprv.h"

namespace tolvera {
class Station;
}

namespace tolvera::cli {

// Where the computed return goes: into PDVPRV, for a printout that reads
// it from there, or only to the caller.
enum class ReturnKept { InPdvprv, Returned };

// Reads --company, --office, --from and --to, sets the shared selection
// and computes the return (adding it to PDVPRV for ReturnKept::InPdvprv).
// Returns 0 with the return in `out`, else the exit code after the message
// (2 bad arguments, 1 refused or an unknown company).
int computeReturn(const std::string& name, const std::string& usage, Options& opt, Station& st, PDVPRV& out,
                  ReturnKept kept = ReturnKept::InPdvprv);

} // namespace tolvera::cli
