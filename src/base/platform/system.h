#pragma once
// The system calls besides files that differ between Windows and the POSIX
// systems, one function per need (system_posix.cpp, system_windows.cpp).
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvera::platform {

// The value of an environment variable as a path, or nothing when it is
// not set or empty. Windows keeps the environment in UTF-16, so a folder
// with Bosnian letters in its name comes through whole.
std::optional<std::filesystem::path> environmentPath(const char* name);

// The e-book folder where no setting names one: C:\Tolvera\ on Windows, the
// folder Tolvera in the home directory elsewhere.
std::filesystem::path defaultEbookFolder();

// Now on the local clock (the computer's time zone): the calendar fields of
// std::tm (year since 1900, month 0..11, day, hour, minute, second).
std::tm localNow();

// The program's arguments after its name, in UTF-8 (Windows hands a
// program its command line in UTF-16; the narrow form would lose every
// letter outside the system's code page).
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Standard output and error take the bytes as written: no line end is
// changed (CSV and e-book lines carry their own CR LF), and a Windows
// console shows them as UTF-8.
void binaryStandardStreams();

} // namespace tolvera::platform
