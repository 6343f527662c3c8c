#pragma once
// What the tests need of the system that differs between Windows and the
// POSIX systems: the environment, starting programs, a second copy of the
// test program to run the other side of a scenario. One form per system in
// system_posix.cpp and system_windows.cpp.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tolvera::test {

// The environment of this process and of the programs it starts.
void setEnv(const char* name, const std::string& value);
void unsetEnv(const char* name);

// Runs `program` with `args` in the working directory `dir`, its standard
// output and error into the files `out` and `err`, no input. Returns the
// exit code, -1 when it did not end normally, 124 when it was stopped after
// `limitSeconds` (0: no limit). With `fileBytes` (where the system can
// limit them, see fileSizesCanBeLimited) no file the program writes grows
// past that many bytes: a write beyond fails as on a full disk.
int runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& dir, const std::filesystem::path& out, const std::filesystem::path& err,
               int limitSeconds = 0, long long fileBytes = 0);
bool fileSizesCanBeLimited();

// Makes a symbolic link at `link` to `target`; false where the system lets
// no test make one (Wine has none; Windows gives them to administrators and
// in developer mode only).
bool makeSymlink(const std::filesystem::path& target, const std::filesystem::path& link);

// Whether a folder without write permission keeps the files in it from
// being changed (POSIX). A folder's read-only attribute on Windows does not.
bool foldersCanBeReadOnly();

// Another program holding the file open and letting others only read it:
// Windows' way of keeping a file from being written. Given up when the
// result is destroyed; empty where the system has no such holds (POSIX).
std::shared_ptr<void> holdLettingOthersOnlyRead(const std::filesystem::path& p);

// The offset of this computer's local clock from UTC now, in seconds, as
// the system reports its zone (POSIX: the TZ variable or the zone file;
// Windows: the zone setting).
long utcOffsetSeconds();
// Whether each program takes its time zone from its own environment (TZ on
// POSIX); on Windows the zone is a setting of the computer.
bool zoneIsSetPerProgram();

// Where the e-books go when no setting names a folder, for a user whose
// home folder is `home`: C:\Tolvera\ on Windows, home/Tolvera elsewhere.
std::filesystem::path systemEbookFolder(const std::filesystem::path& home);

// The programs of the Linux machine the tests run on that read back what
// ours wrote (poppler's pdftotext): runs `tool` with `args` (files named
// with hostPath), its standard output into `out`, and returns its exit
// code; -1 when it is not there or did not end within a minute. Under Wine
// the machine's programs start from Windows programs, but Wine does not
// wait for them: the tool's end is awaited by a mark it leaves. A real
// Windows has none of them (hostToolsAtHand).
bool hostToolsAtHand();
int runHostTool(const std::string& tool, const std::vector<std::string>& args, const std::filesystem::path& out);
// `p` as those programs name it (under Wine: its Unix path).
std::string hostPath(const std::filesystem::path& p);

// This test program started again to run one test (`filter` for
// --gtest_filter) as the other side of a scenario, with `env` added to its
// environment and its output into `log`. The two talk one character at a
// time (ParentLink on the other side).
class ChildProcess {
public:
    ChildProcess(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& env,
                 const std::filesystem::path& log);
    ~ChildProcess(); // a child still running is killed
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return started_; }
    long long processId() const { return id_; }
    char receive();    // 0 when the child is gone
    // Whether a character arrives within `ms` milliseconds (it is then read).
    bool receiveWithin(int ms, char& c);
    bool send(char c);
    int wait();        // exit code; -1 when it did not end normally
    void kill();       // at once, as a power cut or a task manager would

private:
    bool started_ = false;
    long long id_ = -1;
    void* process_ = nullptr;              // Windows: the process handle
    long long pid_ = -1;                   // POSIX: the process id
    long long toChild_ = -1, fromChild_ = -1; // file descriptors or handles
};

// The child's side of a ChildProcess; `valid()` only in a started child.
class ParentLink {
public:
    ParentLink();  // from the environment ChildProcess set
    bool valid() const { return in_ != -1; }
    char receive();
    bool send(char c);

private:
    long long in_ = -1, out_ = -1;
};

} // namespace tolvera::test
