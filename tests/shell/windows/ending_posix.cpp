/*
 * Starts the probe with fork and exec in the given folder, reads its output through a pipe until
 * it says it is ready, sends the signal and collects its exit status. Standard error goes to a
 * file, so nothing has to drain it meanwhile. One limit of 60 seconds covers both waits.
 */
#include "shell/windows/ending.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "support/files.h"
#include "support/temp_dir.h"

extern char** environ;

namespace tolvera::test {

std::vector<Ending> waysToEnd() { return {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}}; }

Ended endTheProgram(const std::filesystem::path& dir, const std::string& scenario, const Ending& how) {
    TempDir io;
    const std::string errPath = (io / "err").string();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    // These pointers lead into the strings of env, so env must be complete by now: adding to it
    // later could move them.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string probe = TOLVERA_END_PROBE, arg = scenario, where = dir.string();
    char* argv[] = {probe.data(), arg.data(), nullptr};

    int out[2];
    if (::pipe(out) != 0) return {};
    const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = ::fork();
    if (pid == 0) { // only what is safe between fork and exec
        if (::chdir(where.c_str()) != 0) ::_exit(120);
        ::dup2(out[1], 1);
        ::dup2(errFd, 2);
        ::close(out[0]);
        ::execve(probe.c_str(), argv, envp.data());
        ::_exit(121);
    }
    ::close(out[1]);
    ::close(errFd);
    Ended r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string said;
    while (said.find("ready\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        // Waking every 200 ms lets the loop see the deadline even when the probe stays silent.
        if (::poll(&p, 1, 200) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        // The parent has closed its own write end, so 0 means that the probe's output ended
        // without the word.
        if (n <= 0) break;
        said.append(buf, static_cast<std::size_t>(n));
    }
    r.ready = said.find("ready\n") != std::string::npos;
    if (r.ready) ::kill(pid, how.code);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            r.exited = WIFEXITED(status);
            // A probe killed by the signal, instead of handling it and exiting, gives exited false
            // and code -1.
            r.code = r.exited ? WEXITSTATUS(status) : -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A probe that died of the signal also has exited false, but it was already collected, so
    // waitpid gives -1 here and no kill goes to a pid no longer ours.
    if (!r.exited && ::waitpid(pid, &status, WNOHANG) == 0) { // still running: it waits for something
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ::close(out[0]);
    r.err = readBytes(errPath);
    return r;
}

} // namespace tolvera::test
