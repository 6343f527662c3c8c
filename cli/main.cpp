// tolvera-cli: the core of Tolvera without windows, for batch work and tests.
// It works in the current directory, which holds the data files.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "base/platform/system.h"
#include "cli/command.h"
#include "cli/stderr_sink.h"
#include "dictionary/error_manager.h"

namespace tolvera::cli {

std::vector<Command>& commands() {
    static std::vector<Command> c;
    return c;
}

namespace {
void help() {
    std::cout << "tolvera-cli: Tolvera without windows. Works in the current directory,\n"
                 "which holds the data files (<LABEL>.sqlite).\n\nCommands:\n";
    auto list = commands();
    std::sort(list.begin(), list.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    for (const auto& c : list) {
        std::cout << "\n  tolvera-cli " << c.usage << "\n";
        std::string h = c.help;
        std::size_t p = 0;
        while (p < h.size()) {
            auto e = h.find('\n', p);
            if (e == std::string::npos) e = h.size();
            std::cout << "      " << h.substr(p, e - p) << "\n";
            p = e + 1;
        }
    }
    std::cout << "\n  tolvera-cli --help\n      this text\n";
}
} // namespace

} // namespace tolvera::cli

int main(int argc, char** argv) {
    using namespace tolvera::cli;
    // Output goes out as written: the CSV and the messages carry their own
    // line ends, in UTF-8.
    tolvera::platform::binaryStandardStreams();
    std::vector<std::string> args = tolvera::platform::utf8Arguments(argc, argv);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        help();
        return 0;
    }
    StderrSink sink;
    tolvera::errors().setSink(&sink);
    for (const auto& c : commands()) {
        if (c.name == args[0]) {
            try {
                return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
            } catch (const std::exception& e) {
                std::cerr << "tolvera-cli: " << e.what() << "\n";
                return 2;
            }
        }
    }
    std::cerr << "tolvera-cli: unknown command \"" << args[0] << "\"; see tolvera-cli --help\n";
    return 2;
}
