#pragma once
// tolvera-cli run as its own process, as a user runs it: its wall time and
// its peak resident memory (from the kernel's account of the ended child).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct Process {
    double ms = 0;
    long peakKiB = 0;
    int exitCode = -1;
};

// Runs `program args...` in `dir`, its standard output into `out` (a file
// on disk) or nowhere, its errors nowhere.
inline Process runProcess(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& dir,
                          const std::filesystem::path& out = "/dev/null") {
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    Process p;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage use{};
        wait4(pid, &status, 0, &use);
        p.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        p.peakKiB = use.ru_maxrss;
        p.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::current_path(here);
    posix_spawn_file_actions_destroy(&fa);
    return p;
}

} // namespace bench
