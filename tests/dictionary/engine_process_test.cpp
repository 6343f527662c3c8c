// Two running copies of the program on one data folder. The second copy is
// this test program started again (fork and exec) to run EngineProcessChild
// with its part of the scenario; pipes keep the two in step.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine_support.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

struct Child {
    pid_t pid = -1;
    int toChild = -1, fromChild = -1;
    fs::path log; // what the other copy printed

    Child(const std::string& role, const fs::path& dir) {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) return;
        pid = fork();
        log = dir / "child.log";
        if (pid == 0) {
            close(down[1]);
            close(up[0]);
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) { dup2(fd, 1); dup2(fd, 2); close(fd); }
            setenv("TOLVERA_ENGINE_CHILD", role.c_str(), 1);
            setenv("TOLVERA_ENGINE_DIR", dir.string().c_str(), 1);
            setenv("TOLVERA_ENGINE_FDS", (std::to_string(down[0]) + " " + std::to_string(up[1])).c_str(), 1);
            execl("/proc/self/exe", "tests_dictionary", "--gtest_filter=EngineProcessChild.Run", static_cast<char*>(nullptr));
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
    char receive() const {
        char c = 0;
        return read(fromChild, &c, 1) == 1 ? c : 0;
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

bool read(TestStation& st, int pre, int red) {
    st.KU.clear();
    st.KU.KU_PRE = pre;
    st.KU.KU_RED = red;
    return st.KU.fetch(KUFPED::KeyKUKPRED);
}

void makeBook(const fs::path& dir, int records) {
    TestStation st{dir};
    st.KU.open();
    Transaction t(st.KU);
    for (int red = 1; red <= records; ++red) {
        fillKu(st.KU, 1, red, "original");
        ASSERT_TRUE(st.KU.insert());
    }
    ASSERT_TRUE(t.commit());
}

TEST(EngineProcesses, TheLaterWriterOfARecordIsRefused) {
    ScopedSink s;
    TempDir dir;
    makeBook(dir.path(), 1);
    TestStation st{dir.path()};
    st.KU.open();
    ASSERT_TRUE(read(st, 1, 1));

    Child child("update", dir.path());
    ASSERT_GT(child.pid, 0);
    ASSERT_EQ(child.receive(), 'r'); // the other copy has read the record too
    st.KU.KU_BRJ = "parent change";
    ASSERT_TRUE(st.KU.update());
    child.send('g'); // now it saves its change
    EXPECT_EQ(child.wait(), 0) << "the other copy's checks failed:\n" << readBytes(child.log);

    ASSERT_TRUE(st.KU.reread());
    EXPECT_EQ(st.KU.KU_BRJ, "parent change");
    EXPECT_TRUE(s.sink.shown.empty());
}

TEST(EngineProcesses, AKilledWriterLeavesAllOrNothingOfItsTransaction) {
    struct Case {
        const char* role;
        std::int64_t expected;
    };
    for (Case c : {Case{"bulk", 1000}, Case{"bulkcommit", 1000 + 20000}}) {
        SCOPED_TRACE(c.role);
        ScopedSink s;
        TempDir dir;
        makeBook(dir.path(), 1000);
        Child child(c.role, dir.path());
        ASSERT_GT(child.pid, 0);
        ASSERT_EQ(child.receive(), 'x');
        child.killNow();
        if (std::string(c.role) == "bulk") {
            // Killed while its changes were already being written into the file.
            EXPECT_TRUE(fs::exists(dir / "KUFPED.sqlite-journal"));
        }
        TestStation st{dir.path()};
        st.KU.open();
        EXPECT_EQ(st.KU.records(), c.expected);
        EXPECT_TRUE(s.sink.shown.empty());
        st.KU.close();
        RawDb raw(dir / "KUFPED.sqlite");
        EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok\n");
    }
}

// The other copy's part; skipped unless started by the tests above.
TEST(EngineProcessChild, Run) {
    const char* role = std::getenv("TOLVERA_ENGINE_CHILD");
    if (!role) GTEST_SKIP() << "runs only as the second program of EngineProcesses";
    const fs::path dir = std::getenv("TOLVERA_ENGINE_DIR");
    int in = -1, out = -1;
    std::sscanf(std::getenv("TOLVERA_ENGINE_FDS"), "%d %d", &in, &out);
    auto send = [&](char c) { ASSERT_EQ(write(out, &c, 1), 1); };
    ScopedSink s;
    TestStation st{dir};
    st.KU.open();
    const std::string r = role;
    if (r == "update") {
        ASSERT_TRUE(read(st, 1, 1));
        send('r');
        char c = 0;
        ASSERT_EQ(::read(in, &c, 1), 1);
        st.KU.KU_BRJ = "child change";
        EXPECT_FALSE(st.KU.update());
        EXPECT_EQ(s.sink.titles(), std::vector<std::string>{"Record Was Not Updated"});
        EXPECT_EQ(st.KU.KU_BRJ, "child change");
        ASSERT_TRUE(st.KU.reread());
        EXPECT_EQ(st.KU.KU_BRJ, "parent change");
    } else if (r == "bulk" || r == "bulkcommit") {
        Transaction t(st.KU);
        const int signalAt = r == "bulk" ? 60000 : 20000;
        for (int red = 1; red <= 5000000; ++red) {
            fillKu(st.KU, 2, red, "bulk");
            ASSERT_TRUE(st.KU.insert());
            if (red == signalAt) {
                if (r == "bulkcommit") {
                    ASSERT_TRUE(t.commit());
                    send('x');
                    pause();
                }
                send('x');
            }
        }
    }
}

} // namespace
} // namespace tolvera::test
