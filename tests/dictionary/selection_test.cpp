// The program-wide selection variables: their start values and their use
// from several threads at once.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "dictionary/selection.h"

namespace tolvera {
namespace {

void expectFreshStart(const SelectionVariables& v) {
    EXPECT_EQ(v.W1_PRE.load(), 0);
    EXPECT_EQ(v.W1_DATOD.load(), Date{});
    EXPECT_EQ(v.W1_DATDO.load(), Date{});
    EXPECT_EQ(v.W1_BRSTR.load(), 1);
    EXPECT_EQ(v.W1_ODBRI.load(), 1);
    EXPECT_EQ(v.W1_BRC.load(), 0);
    EXPECT_EQ(v.W1_DAT.load(), Date{});
    EXPECT_EQ(v.W1_DAP.load(), Date{});
}

TEST(Selection, StartValuesAndReset) {
    SelectionVariables fresh;
    expectFreshStart(fresh);

    G1.W1_PRE = 3;
    G1.W1_DATOD = *Date::fromYmd(2012, 3, 1);
    G1.W1_BRSTR = 17;
    G1.W1_DAP = *Date::fromYmd(2012, 4, 10);
    G1.reset();
    expectFreshStart(G1);
}

// A value set on one thread is what a later reader on another thread sees,
// and concurrent changes are not lost.
TEST(Selection, SharedByAllThreads) {
    G1.reset();
    std::thread([] {
        G1.W1_PRE = 3;
        G1.W1_DATOD = *Date::fromYmd(2012, 1, 1);
        G1.W1_DATDO = *Date::fromYmd(2012, 1, 31);
    }).join();
    std::int32_t seenPre = 0;
    Date seenTo;
    std::thread([&] { seenPre = G1.W1_PRE; seenTo = G1.W1_DATDO; }).join();
    EXPECT_EQ(seenPre, 3);
    EXPECT_EQ(seenTo, *Date::fromYmd(2012, 1, 31));

    // Several windows' threads read and write at once: each variable is read
    // whole (never a torn mix) and counted changes all arrive.
    constexpr int kThreads = 8, kRounds = 20000;
    const Date a = *Date::fromYmd(2012, 1, 1), b = *Date::fromYmd(2099, 12, 31);
    std::vector<std::thread> ts;
    std::atomic<int> torn{0};
    for (int t = 0; t < kThreads; ++t)
        ts.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                G1.W1_ODBRI.fetch_add(1);
                G1.W1_DAT = (i + t) % 2 ? a : b;
                Date d = G1.W1_DAT;
                if (d != a && d != b) ++torn;
            }
        });
    for (auto& t : ts) t.join();
    EXPECT_EQ(G1.W1_ODBRI.load(), 1 + kThreads * kRounds);
    EXPECT_EQ(torn.load(), 0);
    G1.reset();
}

} // namespace
} // namespace tolvera
