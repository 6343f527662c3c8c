#pragma once
// tolvera-cli run as the real program, for the tests of its commands.
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/system.h"
#include "support/temp_dir.h"

namespace tolvera::test {

struct CliRun {
    int code = -1; // the exit code; -1 when the program did not exit normally
    std::string out, err;
};

// The words of a command line as a shell splits them: at blanks, with
// 'single quotes' around a word that holds blanks.
inline std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> w;
    std::string cur;
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (c == '\'') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord) w.push_back(cur);
            cur.clear();
            inWord = false;
        } else {
            cur += c;
            inWord = true;
        }
    }
    if (inWord) w.push_back(cur);
    return w;
}

// Runs tolvera-cli with `args` (words quoted by the caller where needed) in
// the working directory `dir`. Its output goes to a directory of its own, so
// that nothing is added to `dir`. With `limitSeconds`, a run that has not
// ended by then is stopped (exit code 124): for a fault that would make the
// program run forever.
// With `fileBytes`, no file it writes grows past that (see runProgram).
inline CliRun runCli(const std::filesystem::path& dir, const std::string& args, int limitSeconds = 0,
                     long long fileBytes = 0) {
    TempDir io;
    const auto out = io / "out", err = io / "err";
    CliRun r;
    r.code = runProgram(TOLVERA_CLI, words(args), dir, out, err, limitSeconds, fileBytes);
    r.out = readBytes(out);
    r.err = readBytes(err);
    return r;
}

} // namespace tolvera::test
