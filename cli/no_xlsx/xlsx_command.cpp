// tolvera-cli xlsx in a build without libxlsxwriter: says so.
#include "cli/command.h"

namespace tolvera::cli {
namespace {

LeftOut xlsx("xlsx", "xlsx ...", "not in this build (built without libxlsxwriter).",
             "this build of tolvera-cli has no workbooks (it was built without libxlsxwriter); use ekif, ekuf, pdv or "
             "print instead");

} // namespace
} // namespace tolvera::cli
