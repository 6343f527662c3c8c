#pragma once
// tolvera-cli commands register themselves here, one file each.
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace tolvera::cli {

struct Command {
    std::string name;   // "import"
    std::string usage;  // "import LABEL FILE.csv"
    std::string help;   // a few lines
    std::function<int(const std::vector<std::string>& args)> run; // args after the command name; returns the exit code
};

std::vector<Command>& commands();

// The line of a command's help that lists its exit codes, which mean the
// same in every command: 0 `done`, 1 `failed`, 2 bad arguments, and for an
// e-book 3 `unfit` (written, but not fit to hand in).
std::string exitCodes(const std::string& done, const std::string& failed, const std::string& unfit = {});

struct Register {
    explicit Register(Command c) { commands().push_back(std::move(c)); }
};

// A command that this build leaves out (it lacks a library the command
// needs): it stays listed and says why it cannot run, exit code 2.
struct LeftOut : Register {
    LeftOut(std::string name, std::string usage, std::string help, std::string why)
        : Register({name, std::move(usage), help + (help.ends_with('\n') ? "" : "\n") + "Exit code 2: this build cannot run it.", [name, why](const std::vector<std::string>&) {
                        std::cerr << "tolvera-cli " << name << ": " << why << "\n";
                        return 2;
                    }}) {}
};

} // namespace tolvera::cli
