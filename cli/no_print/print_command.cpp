// tolvera-cli print in a build without Qt, which draws the pages (the
// Windows build of the core): the command is there and says why it cannot
// print, rather than being an unknown command.
#include "cli/command.h"

namespace tolvera::cli {
namespace {

LeftOut print("print", "print kif|kuf|kuf1|kuf2|pdv ...",
              "not in this build: it has no Qt to draw the pages (the Windows build of the\n"
              "core). The Linux build of tolvera-cli and the desktop program print.\n",
              "this tolvera-cli is built without Qt, which draws the pages, so it cannot print;\n"
              "the books and the VAT return print from the Linux build of tolvera-cli and from the desktop program");

} // namespace
} // namespace tolvera::cli
