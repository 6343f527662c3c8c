// tolvera-cli print on Linux: the pages are drawn by tolvera-cli-print, the
// same program with Qt Gui. Loading Qt's libraries (some fifty, resolved at
// once) took 13 ms of each run, more than a whole import of 10^4 records
// spends beyond what SQLite needs.
#include "cli/command.h"
#include "cli/elsewhere/hand_over.h"
#include "cli/print_help.h"

namespace tolvera::cli {
namespace {

Register print({"print", kPrintBookUsage, printHelp(),
                [](const std::vector<std::string>& args) { return handOver("print", "tolvera-cli-print", args); }});

} // namespace
} // namespace tolvera::cli
