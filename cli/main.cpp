// tolvera-cli: the core of Tolvera without windows, for batch work and tests.
// It works in the current directory, which holds the data files.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "base/platform/system.h"
#include "cli/command.h"
#include "cli/stderr_sink.h"
#include "dictionary/error_manager.h"
#include "shell/server_setting.h"

namespace tolvera::cli {

std::vector<Command>& commands() {
    static std::vector<Command> c;
    return c;
}

std::string exitCodes(const std::string& done, const std::string& failed, const std::string& unfit) {
    std::string s = "Exit code 0 when " + done + "; 1 when " + failed +
                    " (also when a data file cannot be used or the output cannot be written); 2 on bad arguments";
    if (!unfit.empty()) s += "; 3 when " + unfit;
    return s + ".";
}

namespace {

void help(std::ostream& out) {
    out << "tolvera-cli: Tolvera without windows. Works in the current directory,\n"
           "which holds the data files (<LABEL>.sqlite).\n\nCommands:\n";
    auto list = commands();
    std::sort(list.begin(), list.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    for (const auto& c : list) {
        out << "\n  tolvera-cli " << c.usage << "\n";
        std::string h = c.help;
        std::size_t p = 0;
        while (p < h.size()) {
            auto e = h.find('\n', p);
            if (e == std::string::npos) e = h.size();
            out << "      " << h.substr(p, e - p) << "\n";
            p = e + 1;
        }
    }
    out << "\n  tolvera-cli --help\n      this text\n"
           "\nExit codes, the same in every command: 0 done; 1 failed (nothing or not all\n"
           "was done, the reason on stderr); 2 bad arguments (the usage on stderr); 3 an\n"
           "e-book written but not fit to hand in (ekif, ekuf).\n";
}

// Whatever a command wrote to standard output reached it, or the run did
// not succeed: a full disk or a closed pipe must not pass for a result.
int finish(const std::string& name, int code) {
    errno = 0;
    std::cout.flush();
    bool lost = !std::cout;
    int err = lost ? errno : 0;
    if (std::fflush(stdout) != 0) {
        lost = true;
        if (!err) err = errno;
    }
    if (std::ferror(stdout)) lost = true;
    if (!lost) return code;
    std::cerr << "tolvera-cli" << (name.empty() ? "" : " " + name) << ": the output could not be written out"
              << (err ? std::string(" (") + std::strerror(err) + ")" : std::string()) << "\n";
    return code == 2 ? code : 1;
}

} // namespace

} // namespace tolvera::cli

int main(int argc, char** argv) {
    using namespace tolvera::cli;
    // Output goes out as written: the CSV and the messages carry their own
    // line ends, in UTF-8.
    tolvera::platform::binaryStandardStreams();
    std::vector<std::string> args = tolvera::platform::utf8Arguments(argc, argv);
    if (args.empty()) {
        help(std::cerr);
        std::cerr << "\ntolvera-cli: which command? see above\n";
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        help(std::cout);
        return finish("", 0);
    }
    StderrSink sink;
    tolvera::errors().setSink(&sink);
    // A file that cannot be used ends the run as a failure; the sink has
    // said why. What was written to standard output still goes out.
    const std::string name = args[0];
    tolvera::errors().setFatalHandler([name](const tolvera::Message&) { std::exit(finish(name, 1)); });
    // The office server, when the settings file names one.
    tolvera::useServerSetting(tolvera::SettingsFile());
    for (const auto& c : commands()) {
        if (c.name == args[0]) {
            int code;
            try {
                code = c.run(std::vector<std::string>(args.begin() + 1, args.end()));
            } catch (const std::exception& e) {
                std::cerr << "tolvera-cli " << name << ": " << e.what() << "\n";
                code = 1;
            }
            return finish(name, code);
        }
    }
    std::cerr << "tolvera-cli: unknown command \"" << args[0] << "\"; see tolvera-cli --help\n";
    return 2;
}
