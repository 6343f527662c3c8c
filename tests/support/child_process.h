#pragma once
// Two running copies of the program on one data folder. The second copy is
// this test program started again (fork and exec) to run one test of its own
// (`childTest`, skipped unless started so) with a role naming its part of the
// scenario; pipes keep the two in step, one character a message.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace tolvera::test {

// The first copy's side: starts the other and talks to it.
struct Child {
    pid_t pid = -1;
    int toChild = -1, fromChild = -1;
    std::filesystem::path log; // what the other copy printed

    Child(const std::string& childTest, const std::string& role, const std::filesystem::path& dir) {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) return;
        log = dir / "child.log";
        pid = fork();
        if (pid == 0) {
            close(down[1]);
            close(up[0]);
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) { dup2(fd, 1); dup2(fd, 2); close(fd); }
            setenv("TOLVERA_CHILD_ROLE", role.c_str(), 1);
            setenv("TOLVERA_CHILD_DIR", dir.string().c_str(), 1);
            setenv("TOLVERA_CHILD_FDS", (std::to_string(down[0]) + " " + std::to_string(up[1])).c_str(), 1);
            const std::string filter = "--gtest_filter=" + childTest;
            execl("/proc/self/exe", "tests", filter.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(down[0]);
        close(up[1]);
        toChild = down[1];
        fromChild = up[0];
    }
    ~Child() {
        if (pid > 0) { kill(pid, SIGKILL); waitpid(pid, nullptr, 0); }
        if (toChild >= 0) close(toChild);
        if (fromChild >= 0) close(fromChild);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    char receive() const {
        char c = 0;
        return read(fromChild, &c, 1) == 1 ? c : 0;
    }
    // Whether a message arrives within `ms` milliseconds (it is then read).
    bool receiveWithin(int ms, char& c) const {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fromChild, &set);
        timeval tv{ms / 1000, (ms % 1000) * 1000};
        if (select(fromChild + 1, &set, nullptr, nullptr, &tv) != 1) return false;
        c = receive();
        return c != 0;
    }
    void send(char c) const { ASSERT_EQ(write(toChild, &c, 1), 1); }
    // Exit code, or -signal.
    int wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    void killNow() {
        kill(pid, SIGKILL);
        wait();
    }
};

// The second copy's side, when this program was started as one.
struct ChildSide {
    std::string role;
    std::filesystem::path dir;
    int in = -1, out = -1;

    static std::optional<ChildSide> fromEnvironment() {
        const char* role = std::getenv("TOLVERA_CHILD_ROLE");
        if (!role) return std::nullopt;
        ChildSide c;
        c.role = role;
        c.dir = std::getenv("TOLVERA_CHILD_DIR");
        std::sscanf(std::getenv("TOLVERA_CHILD_FDS"), "%d %d", &c.in, &c.out);
        return c;
    }
    void send(char c) const { ASSERT_EQ(write(out, &c, 1), 1); }
    char receive() const {
        char c = 0;
        return ::read(in, &c, 1) == 1 ? c : 0;
    }
};

} // namespace tolvera::test
