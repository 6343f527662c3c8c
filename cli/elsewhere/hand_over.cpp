#include "cli/elsewhere/hand_over.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace tolvera::cli {

int handOver(const std::string& command, const std::string& program, const std::vector<std::string>& args) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Only the program beside this one: never one the working folder or
    // the search path happens to hold.
    if (ec || !self.is_absolute()) {
        std::cerr << "tolvera-cli " << command << ": cannot find the folder of tolvera-cli: "
                  << (ec ? ec.message() : std::string("no absolute path")) << "\n";
        return 1;
    }
    const fs::path other = self.parent_path() / program;
    std::vector<std::string> all = {other.string(), command};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::cout.flush();
    execv(other.c_str(), argv.data()); // returns only when it could not start
    std::cerr << "tolvera-cli " << command << ": cannot start " << other.string() << ": " << std::strerror(errno) << "\n";
    return 1;
}

} // namespace tolvera::cli
