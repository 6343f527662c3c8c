// Reading in key order: positioning on partial values, equal keys, the
// Bosnian order of texts, batches, and returning to a saved position.
#include <gtest/gtest.h>

#include <vector>

#include "engine_support.h"
#include "support/outside_db.h"

namespace tolvera::test {
namespace {

class EngineReading : public ::testing::Test {
protected:
    ScopedSink s;
    TempDir dir;
    TestStation st{dir.path()};

    void SetUp() override { st.KU.open(); }
    void add(int pre, int red, std::string_view brj = "", int dob = 0, int raj = 0) {
        fillKu(st.KU, pre, red, brj, dob);
        st.KU.KU_RAJ = raj;
        ASSERT_TRUE(st.KU.insert());
    }
    // KU_RED of the records read by next() (dir > 0) or previous().
    std::vector<int> walk(int dir, int max = 1 << 30) {
        std::vector<int> v;
        while (static_cast<int>(v.size()) < max && (dir > 0 ? st.KU.next() : st.KU.previous())) v.push_back(st.KU.KU_RED);
        return v;
    }
};

TEST_F(EngineReading, PartialValuePositionsAtTheFirstAndLastOfIt) {
    for (int pre : {1, 2, 3})
        for (int red = 1; red <= 3; ++red) add(pre, pre * 10 + red);

    st.KU.clear();
    st.KU.KU_PRE = 2;
    st.KU.setFrom(KUFPED::KeyKUKPRED, 1);
    EXPECT_EQ(walk(+1), (std::vector<int>{21, 22, 23, 31, 32, 33}));

    st.KU.clear();
    st.KU.KU_PRE = 2;
    st.KU.setFrom(KUFPED::KeyKUKPRED, 1);
    EXPECT_EQ(walk(-1), (std::vector<int>{23, 22, 21, 13, 12, 11}));

    // All components: at or after the value; a value between records.
    st.KU.clear();
    st.KU.KU_PRE = 2;
    st.KU.KU_RED = 22;
    st.KU.setFrom(KUFPED::KeyKUKPRED);
    EXPECT_EQ(walk(+1, 2), (std::vector<int>{22, 23}));
    st.KU.KU_PRE = 2;
    st.KU.KU_RED = 22;
    st.KU.setFrom(KUFPED::KeyKUKPRED);
    EXPECT_EQ(walk(-1, 2), (std::vector<int>{22, 21}));
    st.KU.KU_PRE = 2;
    st.KU.KU_RED = 25;
    st.KU.setFrom(KUFPED::KeyKUKPRED);
    EXPECT_EQ(walk(+1, 1), (std::vector<int>{31}));
    st.KU.KU_PRE = 9;
    st.KU.KU_RED = 0;
    st.KU.setFrom(KUFPED::KeyKUKPRED);
    EXPECT_TRUE(walk(+1).empty());
    EXPECT_TRUE(s.sink.shown.empty());
}

TEST_F(EngineReading, DirectionChangesGoBackFromTheCurrentRecord) {
    for (int red = 1; red <= 6; ++red) add(1, red);
    st.KU.set(KUFPED::KeyKUKPRED);
    EXPECT_EQ(walk(+1, 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(walk(-1, 2), (std::vector<int>{3, 2}));
    EXPECT_EQ(walk(+1, 2), (std::vector<int>{3, 4}));
    // After a fetch, next() goes on from the record fetched.
    st.KU.KU_PRE = 1;
    st.KU.KU_RED = 5;
    ASSERT_TRUE(st.KU.fetch(KUFPED::KeyKUKPRED));
    EXPECT_EQ(walk(+1), (std::vector<int>{6}));
    st.KU.KU_PRE = 1;
    st.KU.KU_RED = 5;
    ASSERT_TRUE(st.KU.fetch(KUFPED::KeyKUKPRED));
    EXPECT_EQ(walk(-1), (std::vector<int>{4, 3, 2, 1}));
}

TEST_F(EngineReading, EqualKeysComeInInsertionOrderAcrossBatches) {
    // Far more equal keys than one batch holds, added out of KU_RED order,
    // and records of other suppliers before and after them.
    std::vector<int> order;
    {
        Transaction t(st.KU);
        add(1, 5000, "", 1);
        for (int i = 0; i < 1500; ++i) {
            int red = (i * 7919) % 1500 + 1;
            order.push_back(red);
            add(2, red, "", 4);
        }
        add(1, 6000, "", 9);
        ASSERT_TRUE(t.commit());
    }

    std::vector<int> want{5000};
    want.insert(want.end(), order.begin(), order.end());
    want.push_back(6000);
    st.KU.set(KUFPED::KeyKUKDOBAV);
    EXPECT_EQ(walk(+1), want);

    st.KU.set(KUFPED::KeyKUKDOBAV);
    std::vector<int> back = walk(-1);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, want);

    // From the middle of the equal ones, both ways.
    st.KU.clear();
    st.KU.KU_DOB = 4;
    st.KU.setFrom(KUFPED::KeyKUKDOBAV);
    auto first = walk(+1, 700);
    EXPECT_EQ(first, std::vector<int>(order.begin(), order.begin() + 700));
    auto back2 = walk(-1, 3);
    EXPECT_EQ(back2, (std::vector<int>{order[698], order[697], order[696]}));
}

TEST_F(EngineReading, TextsFollowTheBosnianAlphabetWithoutRegardToCase) {
    const char* words[] = {"ž", "Đ", "dž", "D", "Ć", "č", "C", "z", "Š", "s", "a", "E"};
    int red = 0;
    for (const char* w : words) add(1, ++red, *toCp1250(w));
    std::vector<std::string> got;
    st.KU.set(KUFPED::KeyKUKBROJFAKTURE);
    while (st.KU.next()) got.push_back(toUtf8(st.KU.KU_BRJ.view()));
    EXPECT_EQ(got, (std::vector<std::string>{"a", "C", "č", "Ć", "D", "dž", "Đ", "E", "s", "Š", "z", "ž"}));

    // Lookup ignores case, also for the Bosnian letters.
    st.KU.clear();
    st.KU.KU_BRJ = *toCp1250("Č");
    ASSERT_TRUE(st.KU.fetch(KUFPED::KeyKUKBROJFAKTURE));
    EXPECT_EQ(st.KU.KU_RED, 6);
}

TEST_F(EngineReading, SavedPositionIsFoundAgainEvenWhenItsRecordIsGone) {
    for (int red = 1; red <= 40; ++red) add(1, red);
    st.KU.set(KUFPED::KeyKUKPRED);
    walk(+1, 20);
    Position p = st.KU.savePosition();
    EXPECT_EQ(p.key, KUFPED::KeyKUKPRED.index);

    walk(+1, 5);
    st.KU.restorePosition(p);
    EXPECT_EQ(walk(+1, 2), (std::vector<int>{20, 21}));
    st.KU.restorePosition(p);
    EXPECT_EQ(walk(-1, 1), (std::vector<int>{19}));

    // Another key order in between, then back.
    st.KU.set(KUFPED::KeyKUKDOBAV);
    walk(+1, 3);
    st.KU.restorePosition(p);
    EXPECT_EQ(st.KU.currentKey(), KUFPED::KeyKUKPRED.index);

    // Its record deleted by another station: the next one after it.
    TestStation other{dir.path()};
    other.KU.open();
    other.KU.KU_PRE = 1;
    other.KU.KU_RED = 20;
    ASSERT_TRUE(other.KU.fetch(KUFPED::KeyKUKPRED));
    ASSERT_TRUE(other.KU.remove());
    st.KU.restorePosition(p);
    EXPECT_EQ(walk(+1, 1), (std::vector<int>{21}));
}

TEST_F(EngineReading, RereadSeesOtherStationsAndTellsWhenTheRecordIsGone) {
    add(1, 1, "old");
    TestStation other{dir.path()};
    other.KU.open();
    other.KU.KU_PRE = 1;
    other.KU.KU_RED = 1;
    ASSERT_TRUE(other.KU.fetch(KUFPED::KeyKUKPRED));
    other.KU.KU_BRJ = "new";
    ASSERT_TRUE(other.KU.update());

    ASSERT_TRUE(st.KU.reread());
    EXPECT_EQ(st.KU.KU_BRJ, "new");

    ASSERT_TRUE(other.KU.remove());
    EXPECT_FALSE(st.KU.reread());
    ASSERT_EQ(s.sink.titles(), std::vector<std::string>{"Record Retrieval Error"});
    EXPECT_NE(s.sink.texts()[0].find("changed or deleted by another station"), std::string::npos);
}

TEST_F(EngineReading, WritesBetweenReadsAreSeenByTheWalk) {
    for (int red = 1; red <= 3; ++red) add(1, red * 10);
    st.KU.set(KUFPED::KeyKUKPRED);
    EXPECT_EQ(walk(+1, 1), (std::vector<int>{10}));
    TestStation other{dir.path()};
    other.KU.open();
    fillKu(other.KU, 1, 15);
    ASSERT_TRUE(other.KU.insert());
    // The first batch was read ahead; a new walk from here sees the record.
    Position p = st.KU.savePosition();
    st.KU.restorePosition(p);
    EXPECT_EQ(walk(+1), (std::vector<int>{10, 15, 20, 30}));
}

// A lookup of a few fields: those and the key's are read and checked, the
// rest of the buffer is blank, and a walk goes on from the record found.
TEST_F(EngineReading, AFetchOfAFewFieldsReadsAndChecksOnlyThem) {
    for (int red = 1; red <= 3; ++red) {
        fillKu(st.KU, 1, red, "F-" + std::to_string(red), 40 + red);
        st.KU.KU_INP = Decimal::fromCents(100 * red);
        st.KU.KU_JCI = "C-" + std::to_string(red);
        ASSERT_TRUE(st.KU.insert());
    }
    const std::vector<int> few = {KUFPED::layout().fieldIndex("KU_BRJ"), KUFPED::layout().fieldIndex("KU_INP")};
    auto find = [&](int red) {
        fillKu(st.KU, 1, red, "left over", 99);
        st.KU.KU_JCI = "left over";
        return st.KU.fetchFields(KUFPED::KeyKUKPRED, few);
    };
    ASSERT_TRUE(find(2));
    EXPECT_EQ(st.KU.KU_PRE, 1);
    EXPECT_EQ(st.KU.KU_RED, 2);
    EXPECT_EQ(st.KU.KU_BRJ, "F-2");
    EXPECT_EQ(st.KU.KU_INP.cents(), 200);
    EXPECT_EQ(st.KU.KU_DOB, 0) << "a field not asked for is blank";
    EXPECT_EQ(st.KU.KU_JCI, "");
    EXPECT_EQ(walk(+1), (std::vector<int>{3}));
    EXPECT_FALSE(find(7));
    EXPECT_FALSE(st.KU.readFailed());
    EXPECT_TRUE(s.sink.shown.empty());

    // Another program's values: one in a field asked for is refused, one in
    // a field not asked for is not read at all.
    // (The server's column holds no text: there a number past the field's digits.)
    st.KU.close();
    const std::string foreign = onServer(dir.path()) ? "10000000000000" : "'abc'";
    ASSERT_EQ(changeFromOutside(dir.path(), "KUFPED", "\"KU_INP\" = " + foreign, "\"KU_RED\" = 1"), "");
    ASSERT_EQ(changeFromOutside(dir.path(), "KUFPED", "\"KU_DOB\" = 2147483648", "\"KU_RED\" = 3"), "");
    st.KU.open();
    EXPECT_FALSE(find(1));
    EXPECT_TRUE(st.KU.readFailed());
    ASSERT_EQ(s.sink.titles(), std::vector<std::string>{"Record Retrieval Error"});
    EXPECT_NE(s.sink.texts()[0].find("KU:KU_INP " + foreign), std::string::npos) << s.sink.texts()[0];
    EXPECT_EQ(st.KU.KU_BRJ, "left over") << "the buffer is left as it was";
    s.sink.clear();
    ASSERT_TRUE(find(3));
    EXPECT_EQ(st.KU.KU_BRJ, "F-3");
    EXPECT_TRUE(s.sink.shown.empty());
}

} // namespace
} // namespace tolvera::test
