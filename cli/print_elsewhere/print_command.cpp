// tolvera-cli print on Linux: the pages are drawn by tolvera-cli-print, the
// same program with Qt Gui, which this one becomes for the command. So every
// other command starts without Qt's libraries: loading them (some fifty,
// resolved at once) took 13 ms of each run, more than a whole import of
// 10^4 records spends beyond what SQLite needs.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command.h"
#include "cli/print_help.h"

namespace tolvera::cli {
namespace {

int run(const std::vector<std::string>& args) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Only the printer beside this program: never one the working folder or
    // the search path happens to hold.
    if (ec || !self.is_absolute()) {
        std::cerr << "tolvera-cli print: cannot find the folder of tolvera-cli: "
                  << (ec ? ec.message() : std::string("no absolute path")) << "\n";
        return 1;
    }
    const fs::path printer = self.parent_path() / "tolvera-cli-print";
    std::vector<std::string> all = {printer.string(), "print"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::cout.flush();
    execv(printer.c_str(), argv.data()); // returns only when it could not start
    std::cerr << "tolvera-cli print: cannot start " << printer.string() << ": " << std::strerror(errno) << "\n";
    return 1;
}

Register print({"print", kPrintBookUsage, printHelp(), run});

} // namespace
} // namespace tolvera::cli
