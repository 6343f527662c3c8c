// tolvera-cli xlsx in a build without libxlsxwriter: says so.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"

namespace tolvera::cli {

namespace {

int run(const std::vector<std::string>&) {
    std::cerr << "tolvera-cli xlsx: this build of tolvera-cli has no workbooks (it was built without "
                 "libxlsxwriter); use ekif, ekuf, pdv or print instead\n";
    return 2;
}

Register xlsx({"xlsx", "xlsx ...", "not in this build (built without libxlsxwriter).", run});

} // namespace

} // namespace tolvera::cli
