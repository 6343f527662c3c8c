// Keyed files: create, insert, fetch and reading in key order.
#include <gtest/gtest.h>

#include "engine_support.h"

namespace tolvera::test {
namespace {

// Exercises a keyed file through one station in a temporary folder: creating it, inserting,
// fetching by key and walking in key order. Each test opens st.KU itself and fills its record
// buffer before an insert or fetch. Two tests close the file and then read its columns with plain
// SQL, so the stored form is checked apart from the engine's own reading.
class EngineBasics : public ::testing::Test {
protected:
    ScopedSink s;
    TempDir dir;
    TestStation st{dir.path()};
};

TEST_F(EngineBasics, MissingFileIsCreatedEmptyAndHoldsWhatIsAdded) {
    ASSERT_FALSE(hasFile(dir.path(), "KUFPED"));
    st.KU.open();
    EXPECT_TRUE(st.KU.isPhysicallyOpen());
    EXPECT_TRUE(hasFile(dir.path(), "KUFPED"));
    EXPECT_EQ(st.KU.records(), 0);
    EXPECT_TRUE(s.sink.shown.empty());

    fillKu(st.KU, 1, 1, "F-1/2012");
    st.KU.KU_IZN = Decimal::fromCents(123456);
    st.KU.KU_DAD = *Date::fromYmd(2012, 3, 31);
    ASSERT_TRUE(st.KU.insert());
    EXPECT_GT(st.KU.currentRow(), 0);

    // Empties the buffer, so the values compared below must come from the file and not from the
    // insert.
    st.KU.clear();
    st.KU.KU_PRE = 1;
    st.KU.KU_RED = 1;
    ASSERT_TRUE(st.KU.fetch(KUFPED::KeyKUKPRED));
    EXPECT_EQ(st.KU.KU_BRJ, "F-1/2012");
    EXPECT_EQ(st.KU.KU_IZN.cents(), 123456);
    EXPECT_EQ(st.KU.KU_DAD.iso(), "2012-03-31");
    st.KU.KU_RED = 2;
    EXPECT_FALSE(st.KU.fetch(KUFPED::KeyKUKPRED));
    EXPECT_TRUE(s.sink.shown.empty()); // not found is no message
    st.KU.close();
    EXPECT_FALSE(st.KU.isPhysicallyOpen());

    // Stored as the layout says: one column per field, texts in UTF-8 without trailing blanks.
    RawDb raw(dir / "KUFPED.sqlite");
    EXPECT_EQ(raw.text("SELECT \"KU_PRE\", \"KU_RED\", \"KU_BRJ\", \"KU_IZN\" FROM \"KUFPED\""), "1|1|F-1/2012|123456\n");
}

TEST_F(EngineBasics, TextsAreStoredAsUtf8AndReadBackAsWindows1250) {
    st.KU.open();
    // The two trailing blanks are there to be dropped: neither the fetched text nor the stored
    // column has them.
    fillKu(st.KU, 1, 1, *toCp1250("Čačak đ ž  "));
    ASSERT_TRUE(st.KU.insert());
    st.KU.clear();
    st.KU.KU_PRE = 1;
    st.KU.KU_RED = 1;
    ASSERT_TRUE(st.KU.fetch(KUFPED::KeyKUKPRED));
    EXPECT_EQ(toUtf8(st.KU.KU_BRJ.view()), "Čačak đ ž");
    st.KU.close();
    RawDb raw(dir / "KUFPED.sqlite");
    EXPECT_EQ(raw.text("SELECT \"KU_BRJ\" FROM \"KUFPED\""), "Čačak đ ž\n");
}

TEST_F(EngineBasics, NextAndPreviousWalkTheKeyOrder) {
    st.KU.open();
    // Added as 3, 1, 2 with company 5 last, so a walk in insertion order would fail both
    // comparisons.
    for (int red : {3, 1, 2}) {
        fillKu(st.KU, 7, red);
        ASSERT_TRUE(st.KU.insert());
    }
    fillKu(st.KU, 5, 9);
    ASSERT_TRUE(st.KU.insert());

    std::vector<std::pair<int, int>> got;
    st.KU.set(KUFPED::KeyKUKPRED);
    while (st.KU.next()) got.emplace_back(st.KU.KU_PRE, st.KU.KU_RED);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{5, 9}, {7, 1}, {7, 2}, {7, 3}}));

    // Setting the key again restarts the walk; previous() then begins at the last record, 7/3.
    got.clear();
    st.KU.set(KUFPED::KeyKUKPRED);
    while (st.KU.previous()) got.emplace_back(st.KU.KU_PRE, st.KU.KU_RED);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{7, 3}, {7, 2}, {7, 1}, {5, 9}}));
    EXPECT_TRUE(s.sink.shown.empty());
}

} // namespace
} // namespace tolvera::test
