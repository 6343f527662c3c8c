// The date and the time of day come from the computer's clock in its own time
// zone: UTC and the zone's offset. Where each program takes its zone from its
// environment, the same instant reads nine hours later in a second copy of
// this program set to Tokyo than in one set to UTC.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/date.h"
#include "support/files.h"
#include "support/system.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

// Seconds since 1 January of year 1, as the reading shows them.
std::int64_t seconds(const DateTime& t) {
    return (static_cast<std::int64_t>(t.date.dayNumber()) * 24 + t.hour) * 3600 + t.minute * 60 + t.second;
}

// The local reading and the instant it was taken at (seconds since 1970, UTC).
struct Reading {
    std::int64_t local = 0, utc = 0;
};

Reading readIn(const char* zone, const std::filesystem::path& dir) {
    const auto file = dir / (std::string("reading-") + (zone[0] == 'J' ? "tokyo" : "utc"));
    ChildProcess child("LocalClockChild.Reads", {{"TZ", zone}, {"TOLVERA_CLOCK_FILE", file.string()}}, dir / "child.log");
    EXPECT_TRUE(child.started());
    EXPECT_EQ(child.wait(), 0) << readBytes(dir / "child.log");
    Reading r;
    std::ifstream in(file);
    in >> r.local >> r.utc;
    return r;
}

TEST(LocalClock, DateAndTimeOfDayAreTheComputersZone) {
    const std::int64_t toDay1970 = static_cast<std::int64_t>(Date::fromYmd(1970, 1, 1)->dayNumber()) * 86400;
    const DateTime now = localDateTime();
    const auto utc = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    EXPECT_NEAR(static_cast<double>(seconds(now) - toDay1970 - utc.count()), utcOffsetSeconds(), 2);
    EXPECT_EQ(Date::today(), now.date);

    if (!zoneIsSetPerProgram()) return;
    TempDir dir;
    // POSIX forms of the zones, which need no zone tables: UTC+9 and UTC.
    const Reading tokyo = readIn("JST-9", dir.path()), utcReading = readIn("UTC0", dir.path());
    // Each reading against its own instant, so that the two may be taken
    // seconds apart.
    EXPECT_NEAR(static_cast<double>(tokyo.local - toDay1970 - tokyo.utc), 9 * 3600, 2);
    EXPECT_NEAR(static_cast<double>(utcReading.local - toDay1970 - utcReading.utc), 0, 2);
}

// The second copy's part; skipped unless started by the test above.
TEST(LocalClockChild, Reads) {
    const char* file = std::getenv("TOLVERA_CLOCK_FILE");
    if (!file) GTEST_SKIP() << "runs only as the second program of LocalClock";
    const DateTime now = localDateTime();
    const auto utc = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    std::ofstream(file) << seconds(now) << " " << utc.count() << "\n";
}

} // namespace
} // namespace tolvera::test
