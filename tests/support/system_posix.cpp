/*
 * Starts programs, and copies of the running test program, through fork and exec, and answers the
 * tests' questions about the system for POSIX. runProgram waits for its program and turns the wait
 * status into an exit code; runHostTool finds a tool on PATH and goes through runProgram. A
 * ChildProcess makes two pipes and names the child's ends in an environment variable, from which
 * ParentLink in the child picks them up; from then on the two exchange single characters. wait
 * reaps the child and clears pid_, which kill and the destructor look at first.
 */
#include "support/system.h"

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tolvera::test {

namespace {

const char* const kLink = "TOLVERA_TEST_LINK";

// A program ended by a signal has no exit code of its own and gives -1.
int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

} // namespace

void setEnv(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
void unsetEnv(const char* name) { ::unsetenv(name); }

bool makeSymlink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code ec;
    std::filesystem::create_symlink(target, link, ec);
    return !ec;
}

bool foldersCanBeReadOnly() { return true; }

bool fileSizesCanBeLimited() { return true; }

std::shared_ptr<void> holdLettingOthersOnlyRead(const std::filesystem::path&) { return nullptr; }

long utcOffsetSeconds() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    // Seconds east of UTC with daylight time included: 3600 for a clock one hour ahead.
    return tm.tm_gmtoff;
}

bool zoneIsSetPerProgram() { return true; }

std::filesystem::path systemEbookFolder(const std::filesystem::path& home) { return home / "Tolvera"; }

namespace {

std::filesystem::path hostTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // Cuts the list at its colons: "/usr/bin:/bin" gives "/usr/bin" (at 0, end 8), then "/bin" (at
    // 9, end 13); at = 14 then ends the loop.
    for (std::size_t at = 0; at <= dirs.size();) {
        std::size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(at, end - at)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return {};
}

} // namespace

bool hostToolsAtHand() { return true; }

int runHostTool(const std::string& tool, const std::vector<std::string>& args, const std::filesystem::path& out) {
    // runProgram uses execv, which does not search PATH, so the full path is needed.
    const std::filesystem::path program = hostTool(tool);
    if (program.empty()) return -1;
    return runProgram(program, args, out.parent_path(), out, "/dev/null", 60);
}

std::string hostPath(const std::filesystem::path& p) { return p.string(); }

int runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& dir, const std::filesystem::path& out, const std::filesystem::path& err,
               int limitSeconds, long long fileBytes) {
    // Everything the child needs is made before fork: after it, only calls
    // that are safe in a copy of a threaded process.
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    // Holds pointers into `words`, which must not change from here on.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string cwd = dir.string(), o = out.string(), e = err.string();

    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Opened before chdir: relative `out` and `err` count from the caller's directory, a
        // relative `program` from `dir`. A failed setup ends as 126 and a failed exec as 127,
        // which the caller sees as ordinary exit codes.
        int in = ::open("/dev/null", O_RDONLY);
        int fo = ::open(o.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int fe = ::open(e.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || fo < 0 || fe < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(fo, 1);
        ::dup2(fe, 2);
        // Both the ignored signal and the limit outlast exec, so they hold for the program itself.
        if (fileBytes > 0) {
            // A write past the limit then fails with EFBIG instead of ending the program.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit lim{static_cast<rlim_t>(fileBytes), static_cast<rlim_t>(fileBytes)};
            if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (limitSeconds <= 0) {
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        return exitCode(status);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    for (;;) {
        // Gives 0 while the program still runs. It is asked before the clock, so a program that
        // ended just in time returns its own code.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return exitCode(status);
        if (r < 0 && errno != EINTR) return -1;
        // The second waitpid reaps the killed program, which would otherwise stay behind as a
        // zombie.
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return 124;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ChildProcess::ChildProcess(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& env,
                           const std::filesystem::path& log) {
    // `down` carries characters to the child, `up` brings them back; [0] is the reading end, [1]
    // the writing end.
    int down[2], up[2];
    if (::pipe(down) != 0) return;
    if (::pipe(up) != 0) {
        ::close(down[0]);
        ::close(down[1]);
        return;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filterArg = "--gtest_filter=" + filter, logPath = log.string();
    // The child's environment: this one, the additions, and the link.
    std::vector<std::string> vars;
    // The "=" is compared too, so a variable whose name merely begins with one of these is kept.
    // Old values must go, since a name listed twice could be read with its old value.
    auto replaced = [&](const std::string& var) {
        for (const auto& [name, value] : env)
            if (var.compare(0, name.size() + 1, name + "=") == 0) return true;
        return var.compare(0, std::char_traits<char>::length(kLink) + 1, std::string(kLink) + "=") == 0;
    };
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) vars.emplace_back(*e);
    for (const auto& [name, value] : env) vars.push_back(name + "=" + value);
    // Descriptor numbers stay the same across fork and exec. With pipes 3/4 and 5/6 the child gets
    // "3 6": read from 3, write to 6.
    vars.push_back(std::string(kLink) + "=" + std::to_string(down[0]) + " " + std::to_string(up[1]));
    std::vector<char*> envp;
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(self.c_str()), const_cast<char*>(filterArg.c_str()), nullptr};
    const pid_t pid = ::fork();
    // If the child kept down[1], its own copy would hold the pipe open and its receive would not
    // notice this process going away.
    if (pid == 0) {
        ::close(down[1]);
        ::close(up[0]);
        int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::close(fd);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(down[0]);
    ::close(up[1]);
    // This process has closed its copies of the child's ends, so a read here reports the end once
    // the child is gone.
    toChild_ = down[1];
    fromChild_ = up[0];
    pid_ = pid;
    id_ = pid;
    // A failed fork leaves the pipe ends set; the destructor closes them.
    started_ = pid > 0;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) kill();
    if (toChild_ >= 0) ::close(static_cast<int>(toChild_));
    if (fromChild_ >= 0) ::close(static_cast<int>(fromChild_));
}

// 0 stands for the end of the pipe or an error, so it cannot serve as a message.
char ChildProcess::receive() {
    char c = 0;
    return ::read(static_cast<int>(fromChild_), &c, 1) == 1 ? c : 0;
}

bool ChildProcess::receiveWithin(int ms, char& c) {
    pollfd p{static_cast<int>(fromChild_), POLLIN, 0};
    // poll also reports a closed pipe; receive then gives 0 and the answer is false.
    if (::poll(&p, 1, ms) != 1) return false;
    c = receive();
    return c != 0;
}

bool ChildProcess::send(char c) { return ::write(static_cast<int>(toChild_), &c, 1) == 1; }

int ChildProcess::wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    while (::waitpid(static_cast<pid_t>(pid_), &status, 0) < 0 && errno == EINTR) {}
    // Once reaped, the id may go to another process. Clearing it keeps kill and the destructor
    // from signalling that one, and a second wait returns -1.
    pid_ = -1;
    return exitCode(status);
}

void ChildProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(static_cast<pid_t>(pid_), SIGKILL);
    wait();
}

ParentLink::ParentLink() {
    if (const char* v = std::getenv(kLink)) {
        int in = -1, out = -1;
        // Both numbers must be there, or the link stays invalid.
        if (std::sscanf(v, "%d %d", &in, &out) == 2) {
            in_ = in;
            out_ = out;
        }
    }
}

char ParentLink::receive() {
    char c = 0;
    return ::read(static_cast<int>(in_), &c, 1) == 1 ? c : 0;
}

bool ParentLink::send(char c) { return ::write(static_cast<int>(out_), &c, 1) == 1; }

} // namespace tolvera::test
