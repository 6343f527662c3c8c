// Two running copies of the program on one data folder. The second copy is
// this test program started again to run EngineProcessChild with its part of
// the scenario; the two keep in step one character at a time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine_support.h"
#include "support/system.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

struct Child : ChildProcess {
    fs::path log; // what the other copy printed
    Child(const std::string& role, const fs::path& dir)
        : ChildProcess("EngineProcessChild.Run", {{"TOLVERA_ENGINE_CHILD", role}, {"TOLVERA_ENGINE_DIR", dir.string()}},
                       dir / "child.log"),
          log(dir / "child.log") {}
    void killNow() { kill(); }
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
    ASSERT_TRUE(child.started());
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
        ASSERT_TRUE(child.started());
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
    ParentLink parent;
    ASSERT_TRUE(parent.valid());
    auto send = [&](char c) { ASSERT_TRUE(parent.send(c)); };
    ScopedSink s;
    TestStation st{dir};
    st.KU.open();
    const std::string r = role;
    if (r == "update") {
        ASSERT_TRUE(read(st, 1, 1));
        send('r');
        ASSERT_NE(parent.receive(), 0);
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
                    for (;;) std::this_thread::sleep_for(std::chrono::hours(1)); // until killed
                }
                send('x');
            }
        }
    }
}

} // namespace
} // namespace tolvera::test
