#pragma once
// The real program, ended from outside as the system ends it: by a signal
// on POSIX systems, by a console event on Windows. One form per system in
// ending_posix.cpp and ending_windows.cpp.
#include <filesystem>
#include <string>
#include <vector>

namespace tolvera::test {

// One way the system ends a program.
struct Ending {
    std::string name;
    int code; // the signal's or the console event's number
};

// Every way this system has; the first is the usual one.
std::vector<Ending> waysToEnd();

struct Ended {
    bool ready = false, exited = false;
    int code = -1;
    std::string err;
};

// The probe started in `dir` with windows open by its `scenario`, ended by
// `how` once it says it is ready.
Ended endTheProgram(const std::filesystem::path& dir, const std::string& scenario, const Ending& how);

} // namespace tolvera::test
