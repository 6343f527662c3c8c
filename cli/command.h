#pragma once
// tolvera-cli commands register themselves here, one file each.
#include <string>
#include <vector>

namespace tolvera::cli {

struct Command {
    std::string name;   // "import"
    std::string usage;  // "import LABEL FILE.csv"
    std::string help;   // a few lines
    int (*run)(const std::vector<std::string>& args); // args after the command name; returns the exit code
};

std::vector<Command>& commands();

struct Register {
    explicit Register(Command c) { commands().push_back(std::move(c)); }
};

} // namespace tolvera::cli
