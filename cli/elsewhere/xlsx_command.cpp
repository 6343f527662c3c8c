// tolvera-cli xlsx on Linux: the workbooks are written by tolvera-cli-xlsx,
// the same program with libxlsxwriter. Loading it with minizip, libcrypto
// and zlib took 1.7 ms of every start.
#include "cli/command.h"
#include "cli/elsewhere/hand_over.h"
#include "cli/xlsx_help.h"

namespace tolvera::cli {
namespace {

Register xlsx({"xlsx", kXlsxBookUsage, xlsxHelp(),
               [](const std::vector<std::string>& args) { return handOver("xlsx", "tolvera-cli-xlsx", args); }});

} // namespace
} // namespace tolvera::cli
