// Several copies of the program at once on one data folder (or its schema
// on the office server), each running EngineRaceChild with its part: a
// read-change-write of one record retried after "changed by another
// station" loses no update; automatic numbering under concurrent inserts
// hands out every number once and skips none.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine_support.h"
#include "support/child_process.h"
#include "support/server_run.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChildTest = "EngineRaceChild.Run";

// `count` copies of this program, each with `role`, started and held until
// go() lets them all run at once.
class Racers {
public:
    Racers(const fs::path& dir, const std::string& role, int count) {
        for (int i = 0; i < count; ++i) {
            logs_.push_back(dir / ("racer-" + std::to_string(i) + ".log"));
            racers_.push_back(std::make_unique<ChildProcess>(
                kChildTest,
                std::vector<std::pair<std::string, std::string>>{
                    {"TOLVERA_CHILD_ROLE", role}, {"TOLVERA_CHILD_DIR", dir.string()}, {"TOLVERA_RACER", "station " + std::to_string(i)}},
                logs_.back()));
        }
    }
    // Every copy ready ('r'), then all told to start.
    bool go() {
        for (auto& r : racers_)
            if (!r->started() || r->receive() != 'r') return false;
        for (auto& r : racers_)
            if (!r->send('g')) return false;
        return true;
    }
    // Each copy's exit code 0, or what it printed; the count of its
    // retries, as it printed it, shown.
    void expectAllSucceeded() {
        for (std::size_t i = 0; i < racers_.size(); ++i) {
            EXPECT_EQ(racers_[i]->wait(), 0) << "racer " << i << ":\n" << readBytes(logs_[i]);
            const std::string log = readBytes(logs_[i]);
            const std::size_t at = log.find("times");
            if (at != std::string::npos) {
                const std::size_t from = log.rfind('\n', at) + 1;
                std::printf("racer %d: %s\n", static_cast<int>(i), log.substr(from, log.find('\n', at) - from).c_str());
            }
        }
    }

private:
    std::vector<fs::path> logs_;
    std::vector<std::unique_ptr<ChildProcess>> racers_;
};

constexpr int kRacers = 8, kAdds = 100;

TEST(EngineRaces, EightStationsAddingToOneRecordLoseNoUpdate) {
    if (const std::string why = withoutServer(); !why.empty()) GTEST_SKIP() << why;
    ScopedSink s;
    TempDir dir;
    {
        TestStation st{dir.path()};
        st.KU.open();
        fillKu(st.KU, 1, 1, "counter", 0);
        ASSERT_TRUE(st.KU.insert());
    }
    Racers racers(dir.path(), "add", kRacers);
    ASSERT_TRUE(racers.go());
    racers.expectAllSucceeded();
    TestStation st{dir.path()};
    st.KU.open();
    st.KU.clear();
    st.KU.KU_PRE = 1;
    st.KU.KU_RED = 1;
    ASSERT_TRUE(st.KU.fetch(KUFPED::KeyKUKPRED));
    EXPECT_EQ(st.KU.KU_DOB, kRacers * kAdds);
    EXPECT_EQ(st.KU.currentRevision(), 1 + kRacers * kAdds);
    EXPECT_TRUE(s.sink.shown.empty());
}

constexpr int kNumberers = 4, kNumbers = 500;

TEST(EngineRaces, NumbersTakenByStationsAtOnceAreUniqueAndWithoutGaps) {
    ScopedSink s;
    TempDir dir;
    {
        CodeStation st{dir.path()};
        st.N.open(); // the file made before the race
    }
    Racers racers(dir.path(), "number", kNumberers);
    ASSERT_TRUE(racers.go());
    racers.expectAllSucceeded();
    CodeStation st{dir.path()};
    st.N.open();
    st.N.set(TN::layout().primaryKey());
    int expected = 1, stations[kNumberers] = {};
    while (st.N.next()) {
        ASSERT_EQ(st.N.COD, expected) << "a number taken twice or skipped";
        // Each record names the station that took its number.
        const std::string name = st.N.NAM.str();
        ASSERT_EQ(name.rfind("station ", 0), 0u) << name;
        ++stations[std::stoi(name.substr(8))];
        ++expected;
    }
    EXPECT_FALSE(st.N.readFailed());
    EXPECT_EQ(expected - 1, kNumberers * kNumbers);
    for (int n : stations) EXPECT_EQ(n, kNumbers);
    EXPECT_TRUE(s.sink.shown.empty());
}

// The other copies' part; skipped unless started by the tests above.
TEST(EngineRaceChild, Run) {
    auto side = ChildSide::fromEnvironment();
    if (!side) GTEST_SKIP() << "runs only as a copy started by EngineRaces";
    ScopedSink s;
    if (side->role == "add") {
        TestStation st{side->dir};
        st.KU.open();
        side->send('r');
        ASSERT_EQ(side->receive(), 'g');
        int refused = 0;
        for (int i = 0; i < kAdds; ++i) {
            for (;;) {
                st.KU.clear();
                st.KU.KU_PRE = 1;
                st.KU.KU_RED = 1;
                ASSERT_TRUE(st.KU.fetch(KUFPED::KeyKUKPRED));
                st.KU.KU_DOB = st.KU.KU_DOB + 1;
                if (st.KU.update()) break;
                // Another station wrote first: read it again and add to its value.
                ASSERT_EQ(s.sink.titles(), std::vector<std::string>{"Record Was Not Updated"});
                s.sink.clear();
                ++refused;
                ASSERT_LT(refused, 100 * kAdds) << "no progress";
            }
        }
        std::printf("refused %d times, read again and written again\n", refused);
    } else if (side->role == "number") {
        CodeStation st{side->dir};
        st.N.open();
        const char* me = std::getenv("TOLVERA_RACER"); // named in each record it adds
        ASSERT_NE(me, nullptr);
        side->send('r');
        ASSERT_EQ(side->receive(), 'g');
        int asked = 0, saved = 0;
        for (int i = 0; i < kNumbers; ++i) {
            ASSERT_TRUE(st.N.reserveAutoNumber()) << (s.sink.shown.empty() ? "" : s.sink.titles().back());
            // Three attempts that all met another station's lock ask
            // whether to try again, and the answer (yes) tries again.
            for (const auto& t : s.sink.titles()) {
                ASSERT_EQ(t, "Auto Increment Error");
                ++asked;
            }
            s.sink.clear();
            st.N.NAM = me;
            // A save that waited past the transaction wait for the others
            // (the data folder's lock, taken by turns) is saved again, as
            // the bookkeeper would; the reserved number stays its own.
            while (!st.N.insert()) {
                ASSERT_EQ(s.sink.titles(), std::vector<std::string>{"Record Insert Error"});
                ASSERT_NE(s.sink.texts()[0].find("database is locked"), std::string::npos) << s.sink.texts()[0];
                s.sink.clear();
                ASSERT_LT(++saved, 100 * kNumbers) << "no progress";
            }
        }
        std::printf("asked %d times whether to try again, saved %d times again\n", asked, saved);
    }
    EXPECT_TRUE(s.sink.shown.empty()) << (s.sink.shown.empty() ? "" : s.sink.titles().front());
}

} // namespace
} // namespace tolvera::test
