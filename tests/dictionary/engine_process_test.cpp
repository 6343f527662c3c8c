// Two running copies of the program on one data folder; the second runs
// EngineProcessChild with its part of the scenario (see child_process.h).
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine_support.h"
#include "support/child_process.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildTest = "EngineProcessChild.Run";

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

    Child child(kChildTest, "update", dir.path());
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
        Child child(kChildTest, c.role, dir.path());
        ASSERT_GT(child.pid, 0);
        ASSERT_EQ(child.receive(), 'x');
        child.killNow();
        const bool server = onServer(dir.path());
        if (std::string(c.role) == "bulk" && !server) {
            // Killed while its changes were already being written into the file.
            EXPECT_TRUE(fs::exists(dir / "KUFPED.sqlite-journal"));
        }
        TestStation st{dir.path()};
        st.KU.open();
        EXPECT_EQ(st.KU.records(), c.expected);
        EXPECT_TRUE(s.sink.shown.empty());
        st.KU.close();
        RawDb raw(dir / "KUFPED.sqlite");
        if (server) {
            // The server ends the killed client's transaction as soon as it
            // sees the connection gone: nothing of it holds the table then.
            const std::string held = "SELECT count(*) FROM pg_locks WHERE relation = to_regclass('\"KUFPED\"') AND pid <> pg_backend_pid()";
            for (int i = 0; i < 50 && raw.number(held) != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_EQ(raw.number(held), 0);
            EXPECT_EQ(raw.number("SELECT count(*) FROM \"KUFPED\""), c.expected);
        } else {
            EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok\n");
        }
    }
}

// A walk in a snapshot reads one state of the file while another copy
// commits an import, whose commit waits for the walk's end (on the server
// it goes through at once: the snapshot holds no lock); a browse pages
// without holding locks, so the commit goes through at once and the
// browse's later pages show it.
TEST(EngineProcesses, ASnapshotReadsOneStateWhileABrowseLetsOthersCommit) {
    constexpr int kBefore = 2000, kImported = 1000;
    for (bool snapshot : {true, false}) {
        SCOPED_TRACE(snapshot ? "in a snapshot" : "browsing");
        ScopedSink s;
        TempDir dir;
        const bool server = onServer(dir.path());
        makeBook(dir.path(), kBefore);
        Child child(kChildTest, "import", dir.path());
        ASSERT_GT(child.pid, 0);
        ASSERT_EQ(child.receive(), 'r'); // its records are added, not yet committed

        TestStation st{dir.path()};
        st.KU.open();
        std::optional<ReadSnapshot> one;
        if (snapshot) {
            one.emplace(st.KU);
            ASSERT_TRUE(one->active());
        }
        st.KU.set(KUFPED::KeyKUKPRED);
        int read = 0;
        while (read < 100 && st.KU.next()) ++read;
        child.send('g'); // commit now
        char answer = 0;
        const bool committedMeanwhile = child.receiveWithin(1000, answer);
        EXPECT_EQ(committedMeanwhile, !snapshot || server);
        while (st.KU.next()) ++read;
        EXPECT_FALSE(st.KU.readFailed());
        EXPECT_EQ(read, snapshot ? kBefore : kBefore + kImported);
        one.reset();
        if (!committedMeanwhile) answer = child.receive();
        EXPECT_EQ(answer, 'c') << "the import commits, on the data folder once the snapshot ended";
        EXPECT_EQ(child.wait(), 0) << readBytes(child.log);
        EXPECT_EQ(st.KU.records(), kBefore + kImported);
        EXPECT_TRUE(s.sink.shown.empty());
    }
}

// The other copy's part; skipped unless started by the tests above.
TEST(EngineProcessChild, Run) {
    auto side = ChildSide::fromEnvironment();
    if (!side) GTEST_SKIP() << "runs only as the second program of EngineProcesses";
    const fs::path dir = side->dir;
    auto send = [&](char c) { side->send(c); };
    ScopedSink s;
    TestStation st{dir};
    st.KU.open();
    const std::string& r = side->role;
    if (r == "update") {
        ASSERT_TRUE(read(st, 1, 1));
        send('r');
        ASSERT_NE(side->receive(), 0);
        st.KU.KU_BRJ = "child change";
        EXPECT_FALSE(st.KU.update());
        EXPECT_EQ(s.sink.titles(), std::vector<std::string>{"Record Was Not Updated"});
        EXPECT_EQ(st.KU.KU_BRJ, "child change");
        ASSERT_TRUE(st.KU.reread());
        EXPECT_EQ(st.KU.KU_BRJ, "parent change");
    } else if (r == "import") {
        Transaction t(st.KU);
        for (int red = 1; red <= 1000; ++red) {
            fillKu(st.KU, 1, 10000 + red, "imported");
            ASSERT_TRUE(st.KU.insert());
        }
        send('r');
        ASSERT_EQ(side->receive(), 'g');
        send(t.commit() ? 'c' : 'f');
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
