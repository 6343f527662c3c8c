#pragma once
// tolvera-cli run as the real program, for the tests of its commands.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"

namespace tolvera::test {

struct CliRun {
    int code = -1; // the exit code; -1 when the program did not exit normally
    std::string out, err;
};

// Runs tolvera-cli with `args` (quoted by the caller where needed) in the
// working directory `dir`. Its output goes to a directory of its own, so
// that nothing is added to `dir`. The paths are the tests' own temporary
// ones and the fixtures': no quotes in them. With `limitSeconds`, a run that
// has not ended by then is stopped (exit code 124): for a fault that would
// make the program run forever.
inline CliRun runCli(const std::filesystem::path& dir, const std::string& args, int limitSeconds = 0) {
    TempDir io;
    const auto out = io / "out", err = io / "err";
    const std::string limit = limitSeconds > 0 ? "timeout " + std::to_string(limitSeconds) + " " : "";
    const std::string cmd = "cd '" + dir.string() + "' && " + limit + "'" TOLVERA_CLI "' " + args + " >'" + out.string() +
                            "' 2>'" + err.string() + "'";
    const int rc = std::system(cmd.c_str());
    CliRun r;
    r.code = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = readBytes(out);
    r.err = readBytes(err);
    return r;
}

} // namespace tolvera::test
