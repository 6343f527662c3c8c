// Walks inside a snapshot (one statement stepped for the whole walk) and
// walks of setWithin (the database selects a date range within a company):
// they must hand out exactly the records, in exactly the order, that a walk
// reading every record and choosing by itself hands out; and a file without
// the program's own index (an earlier version's) gets it when it is opened,
// without a message, or is read without it when it can't be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include "dictionary/records/pkomit.h"
#include "engine_support.h"
#include "support/outside_db.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

Date day(int n) { return Date::fromDayNumber(Date::fromYmd(2012, 3, 1)->dayNumber() + n); }

class EngineSelection : public ::testing::Test {
protected:
    ScopedSink s;
    TempDir dir;
    TestStation st{dir.path()};

    void SetUp() override { st.KU.open(); }

    // Companies 1..3, receipt dates spread over February to April (some
    // empty), invoice dates around them, negative sequence numbers in the
    // middle company, inserted out of order.
    void seed() {
        Transaction t(st.KU);
        for (int i = 0; i < 600; ++i) {
            const int pre = 1 + i % 3;
            fillKu(st.KU, pre, pre == 2 && i % 10 == 0 ? -i : (i * 7919) % 997 + (i % 5 == 0 ? 0 : i * 1000));
            st.KU.KU_DAP = i % 17 == 0 ? Date{} : day(-29 + (i * 37) % 90);
            st.KU.KU_DAD = i % 13 == 0 ? st.KU.KU_DAP : day(-40 + (i * 11) % 90);
            st.KU.KU_DOB = i;
            ASSERT_TRUE(st.KU.insert());
        }
        ASSERT_TRUE(t.commit());
    }

    // Supplier codes (unique per record) in the order a walk hands them out.
    std::vector<int> walk(int dir) {
        std::vector<int> v;
        while (dir > 0 ? st.KU.next() : st.KU.previous()) v.push_back(st.KU.KU_DOB);
        return v;
    }

    // What a walk reading every record in key order and choosing by itself gets.
    std::vector<int> byHand(Key<KUFPED> key, int pre, Date from, Date to, int dir) {
        std::vector<int> v;
        st.KU.set(key);
        while (dir > 0 ? st.KU.next() : st.KU.previous())
            if (st.KU.KU_PRE == pre && st.KU.KU_DAP >= from && st.KU.KU_DAP <= to) v.push_back(st.KU.KU_DOB);
        return v;
    }

    std::vector<int> within(Key<KUFPED> key, int pre, Date from, Date to, int dir) {
        st.KU.clear();
        st.KU.KU_PRE = pre;
        st.KU.setWithin(key, 1, &KUFPED::KU_DAP, from, to);
        return walk(dir);
    }
};

TEST_F(EngineSelection, ADateRangeWithinACompanyTakesWhatAWalkOfEveryRecordWouldTake) {
    seed();
    struct Case {
        const char* what;
        int pre;
        Date from, to;
    } cases[] = {
        {"a month", 2, day(0), day(30)},
        {"the first and last company", 1, day(0), day(30)},
        {"the last company", 3, day(-29), day(60)},
        {"a single day", 2, day(4), day(4)},
        {"from no date: records without a receipt date too", 2, Date{}, day(10)},
        {"a reversed period: nothing", 2, day(30), day(0)},
        {"a company without records", 7, day(0), day(30)},
    };
    for (const Case& c : cases) {
        // Two keys, and the program's own index, whose order is the range's.
        for (auto key : {KUFPED::KeyKUKPRED, KUFPED::KeyKUKDATFAKT, KUFPED::ReceiptDate}) {
            for (int dir : {+1, -1}) {
                for (bool inSnapshot : {false, true}) {
                    SCOPED_TRACE(std::string(c.what) + ", key " + key.desc().name + (dir > 0 ? ", forward" : ", backward") +
                                 (inSnapshot ? ", in a snapshot" : ""));
                    const std::vector<int> want = byHand(key, c.pre, c.from, c.to, dir);
                    std::optional<ReadSnapshot> snapshot;
                    if (inSnapshot) snapshot.emplace(st.KU);
                    EXPECT_EQ(within(key, c.pre, c.from, c.to, dir), want);
                    // At its end the walk stays there.
                    EXPECT_FALSE(dir > 0 ? st.KU.next() : st.KU.previous());
                    EXPECT_FALSE(st.KU.readFailed());
                }
            }
        }
    }
    EXPECT_TRUE(s.sink.shown.empty());
}

// Every walk of the engine, inside a snapshot, hands out what it hands out
// outside one: partial values, equal keys, direction changes, a fetch in
// the middle, and the end of the snapshot in the middle of a walk.
TEST_F(EngineSelection, WalksInsideASnapshotReadWhatWalksOutsideOneRead) {
    seed();
    auto script = [&](bool inSnapshot) {
        std::vector<int> v;
        std::optional<ReadSnapshot> snapshot;
        if (inSnapshot) snapshot.emplace(st.KU);
        auto take = [&](int dir, int n) {
            for (int i = 0; i < n && (dir > 0 ? st.KU.next() : st.KU.previous()); ++i) v.push_back(st.KU.KU_DOB);
            v.push_back(-1);
        };
        st.KU.clear();
        st.KU.KU_PRE = 2;
        st.KU.KU_DAD = day(3);
        st.KU.setFrom(KUFPED::KeyKUKDATFAKT, 2);
        take(+1, 30);
        take(-1, 40);
        take(+1, 5);
        st.KU.clear();
        st.KU.KU_PRE = 2;
        st.KU.setWithin(KUFPED::KeyKUKPRED, 1, &KUFPED::KU_DAP, day(0), day(30));
        take(+1, 10);
        take(-1, 3);
        take(+1, 4);
        st.KU.clear();
        st.KU.KU_PRE = 1;
        st.KU.setWithin(KUFPED::ReceiptDate, 1, &KUFPED::KU_DAP, day(5), day(25));
        take(+1, 8);
        take(-1, 3);
        take(+1, 1000);
        take(-1, 1000);
        // A fetch in the middle: the walk goes on from the record fetched.
        st.KU.clear();
        st.KU.KU_PRE = 3;
        st.KU.setFrom(KUFPED::KeyKUKPRED, 1);
        take(+1, 3);
        st.KU.clear();
        st.KU.KU_PRE = 1;
        st.KU.KU_RED = 0;
        st.KU.fetch(KUFPED::KeyKUKPRED);
        v.push_back(st.KU.KU_DOB);
        take(+1, 3);
        // The snapshot ends in the middle of a walk, which goes on.
        st.KU.clear();
        st.KU.KU_PRE = 2;
        st.KU.setWithin(KUFPED::KeyKUKDATFAKT, 1, &KUFPED::KU_DAP, day(-10), day(40));
        take(+1, 7);
        snapshot.reset();
        take(+1, 1000);
        st.KU.set(KUFPED::KeyKUKDOBAV);
        take(-1, 1000);
        return v;
    };
    EXPECT_EQ(script(true), script(false));
    EXPECT_TRUE(s.sink.shown.empty());
}

// The snapshot holds the file's state, and so keeps other stations from
// committing (on the server it keeps its state without keeping them from
// it); a walk that goes on after it holds nothing, as a browse.
TEST_F(EngineSelection, AWalkThatOutlivesItsSnapshotLetsOthersWrite) {
    seed();
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind == 0 ? "a walk of setFrom" : kind == 1 ? "a walk of setWithin" : "a walk of setWithin along the own index");
        std::optional<ReadSnapshot> snapshot;
        snapshot.emplace(st.KU);
        st.KU.clear();
        st.KU.KU_PRE = 2;
        if (kind > 0) st.KU.setWithin(kind == 1 ? KUFPED::KeyKUKPRED : KUFPED::ReceiptDate, 1, &KUFPED::KU_DAP, day(-30), day(60));
        else st.KU.setFrom(KUFPED::KeyKUKPRED, 1);
        ASSERT_TRUE(st.KU.next());
        RawDb other(dir.path() / "KUFPED.sqlite");
        other.setWait(1);
        const std::string write = "UPDATE \"KUFPED\" SET \"KU_BRJ\" = 'changed' WHERE \"KU_DOB\" = 0";
        // What another connection holds of the table on the server.
        const std::string held = "SELECT count(*) FROM pg_locks WHERE relation = to_regclass('\"KUFPED\"') AND pid <> pg_backend_pid()";
        if (other.onServer()) {
            EXPECT_GT(other.number(held), 0);
            EXPECT_EQ(other.exec(write), "");
        } else {
            EXPECT_EQ(other.exec(write), "database is locked");
        }
        snapshot.reset();
        EXPECT_EQ(other.exec(write), "");
        int more = 0;
        while (st.KU.next() && st.KU.KU_PRE == 2) ++more;
        EXPECT_GT(more, 10);
        EXPECT_FALSE(st.KU.readFailed());
        if (other.onServer()) {
            EXPECT_EQ(other.number(held), 0);
        }
    }
    EXPECT_TRUE(s.sink.shown.empty());
}

// A receipt date that is no date, in a record of the company outside the
// period: the walk can't tell whether it belongs to the period, so it
// reaches it and stops with the read error, as a walk of every record does.
TEST_F(EngineSelection, ADateThatIsNoDateIsReadAndStopsTheWalk) {
    seed();
    st.KU.close();
    // (The server's column holds no text: there a number that is no day.)
    for (const char* value : {"-1", "3652060", onServer(dir.path()) ? "2147483648" : "'a text'"}) {
        SCOPED_TRACE(value);
        ASSERT_EQ(changeFromOutside(dir.path(), "KUFPED", std::string("\"KU_DAP\" = ") + value, "\"KU_DOB\" = 301"), "");
        TestStation other{dir.path()};
        other.KU.open();
        for (auto key : {KUFPED::KeyKUKPRED, KUFPED::ReceiptDate})
            for (bool inSnapshot : {false, true}) {
                SCOPED_TRACE(std::string(key.desc().name) + (inSnapshot ? ", in a snapshot" : ""));
                std::optional<ReadSnapshot> snapshot;
                if (inSnapshot) snapshot.emplace(other.KU);
                s.sink.clear();
                other.KU.clear();
                other.KU.KU_PRE = 2; // KU_DOB 301 is a record of company 2 (301 % 3 == 1)
                other.KU.setWithin(key, 1, &KUFPED::KU_DAP, day(0), day(30));
                while (other.KU.next()) {
                }
                EXPECT_TRUE(other.KU.readFailed());
                ASSERT_EQ(s.sink.titles(), std::vector<std::string>{"Record Retrieval Error"});
                EXPECT_NE(s.sink.texts()[0].find("KU:KU_DAP"), std::string::npos) << s.sink.texts()[0];
            }
    }
}

std::vector<std::string> indexes(const fs::path& file) {
    RawDb raw(file);
    std::vector<std::string> v;
    std::string t = raw.text(raw.onServer() ? "SELECT c.relname FROM pg_index x JOIN pg_class c ON c.oid = x.indexrelid "
                                              "WHERE x.indrelid = to_regclass('\"KUFPED\"') AND NOT x.indisprimary ORDER BY 1"
                                            : "SELECT name FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL ORDER BY name");
    for (std::size_t p = 0, e; (e = t.find('\n', p)) != std::string::npos; p = e + 1) v.push_back(t.substr(p, e - p));
    return v;
}

// A file as an earlier version made it: the keys and no index of the
// program's own, or one of another shape.
TEST_F(EngineSelection, AFileWithoutTheOwnIndexGetsItOnOpenWithoutAMessage) {
    seed();
    st.KU.close();
    const fs::path file = dir.path() / "KUFPED.sqlite";
    const auto all = indexes(file);
    ASSERT_NE(std::find(all.begin(), all.end(), "KUFPED_ReceiptDate"), all.end());
    for (const char* change : {"DROP INDEX \"KUFPED_ReceiptDate\"",
                               "DROP INDEX \"KUFPED_ReceiptDate\"; CREATE INDEX \"KUFPED_ReceiptDate\" ON \"KUFPED\" (\"KU_PRE\", \"KU_DAP\")"}) {
        SCOPED_TRACE(change);
        ASSERT_EQ(RawDb(file).exec(change), "");
        s.sink.clear();
        TestStation other{dir.path()};
        other.KU.open();
        EXPECT_TRUE(s.sink.shown.empty()) << s.sink.titles().front();
        EXPECT_EQ(indexes(file), all);
        if (!onServer(dir.path())) {
            EXPECT_EQ(RawDb(file).text("PRAGMA integrity_check"), "ok\n");
        }
        other.KU.close();
    }
}

TEST_F(EngineSelection, AFileThatCannotTakeTheIndexIsReadWithoutIt) {
    seed();
    const std::vector<int> want = byHand(KUFPED::KeyKUKPRED, 2, day(0), day(30), +1);
    const std::vector<int> wantByDate = byHand(KUFPED::ReceiptDate, 2, day(0), day(30), +1);
    st.KU.close();
    const fs::path file = dir.path() / "KUFPED.sqlite";
    ASSERT_EQ(RawDb(file).exec("DROP INDEX \"KUFPED_ReceiptDate\""), "");
    ReadOnlyFile readOnly(dir.path(), "KUFPED");
    ASSERT_EQ(readOnly.error(), "");
    TestStation other{dir.path()};
    other.KU.open();
    ASSERT_TRUE(other.KU.isReadOnly());
    EXPECT_EQ(s.sink.titles(), std::vector<std::string>{"Access Denied"}); // and nothing about the index
    for (auto key : {KUFPED::KeyKUKPRED, KUFPED::ReceiptDate})
        for (bool inSnapshot : {false, true}) {
            std::optional<ReadSnapshot> snapshot;
            if (inSnapshot) snapshot.emplace(other.KU);
            other.KU.clear();
            other.KU.KU_PRE = 2;
            other.KU.setWithin(key, 1, &KUFPED::KU_DAP, day(0), day(30));
            std::vector<int> got;
            while (other.KU.next()) got.push_back(other.KU.KU_DOB);
            EXPECT_EQ(got, key.index == KUFPED::ReceiptDate.index ? wantByDate : want);
            EXPECT_FALSE(other.KU.readFailed());
        }
    other.KU.close();
}

} // namespace
} // namespace tolvera::test

namespace tolvera::test {
namespace {

struct JoinStation : StationBase {
    using StationBase::StationBase;
    File<KUFPED> KU{*this};
    File<PKOMIT> PKO{*this};
};

// A walk that brings each record's partner: the same fields a lookup of
// its own reads, in both kinds of walk inside a snapshot, none outside one.
TEST(EngineJoin, EachRecordComesWithThePartnerALookupWouldFind) {
    ScopedSink s;
    TempDir dir;
    JoinStation st{dir.path()};
    st.KU.open();
    st.PKO.open();
    for (int p = 1; p <= 20; p += 2) {
        st.PKO.clear();
        st.PKO.U3_SPA = p;
        st.PKO.U3_NPA = toCp1250("Dobavljač " + std::to_string(p)).value();
        st.PKO.U3_MPA = "Tuzla";
        st.PKO.U3_ORG = "not asked for";
        ASSERT_TRUE(st.PKO.insert());
    }
    for (int red = 1; red <= 60; ++red) {
        fillKu(st.KU, 1 + red % 2, red, "", red % 23); // partners 0..22: every other one missing
        st.KU.KU_DAP = day(red % 40);
        ASSERT_TRUE(st.KU.insert());
    }
    const std::vector<int> fields = {PKOMIT::layout().fieldIndex("U3_NPA"), PKOMIT::layout().fieldIndex("U3_MPA")};
    const std::vector<int> link = {KUFPED::layout().fieldIndex("KU_DOB")};
    // What a lookup of its own gives for a supplier: its name, or "" when none.
    auto lookup = [&](int code) {
        JoinStation other{dir.path()};
        other.PKO.open();
        other.PKO.U3_SPA = code;
        return other.PKO.fetchFields(PKOMIT::KeyU3_SPA, fields) ? other.PKO.U3_NPA.str() + "/" + other.PKO.U3_MPA.str() + "/" + other.PKO.U3_ORG.str()
                                                                 : std::string("none");
    };
    struct Walk {
        const char* what;
        std::function<void()> set;
    } walks[] = {
        {"a walk of setFrom", [&] { st.KU.clear(); st.KU.KU_PRE = 1; st.KU.setFrom(KUFPED::KeyKUKPRED, 1); }},
        {"a walk of setWithin",
         [&] { st.KU.clear(); st.KU.KU_PRE = 2; st.KU.setWithin(KUFPED::KeyKUKPRED, 1, &KUFPED::KU_DAP, day(5), day(30)); }},
    };
    ASSERT_TRUE(st.KU.joinOn(st.PKO, PKOMIT::KeyU3_SPA.index, link, fields));
    for (const Walk& w : walks) {
        for (bool inSnapshot : {true, false}) {
            SCOPED_TRACE(std::string(w.what) + (inSnapshot ? ", in a snapshot" : ""));
            std::optional<ReadSnapshot> snapshot;
            if (inSnapshot) snapshot.emplace(st.KU);
            w.set();
            int records = 0;
            while (st.KU.next()) {
                ++records;
                const int j = st.KU.joined();
                if (!inSnapshot) {
                    EXPECT_EQ(j, -1);
                    continue;
                }
                const std::string got = j == 1 ? st.PKO.U3_NPA.str() + "/" + st.PKO.U3_MPA.str() + "/" + st.PKO.U3_ORG.str() : "none";
                EXPECT_EQ(j == 1 || j == 0, true) << j;
                EXPECT_EQ(got, lookup(st.KU.KU_DOB)) << "KU_RED " << st.KU.KU_RED;
                if (j == 1) {
                    EXPECT_EQ(st.PKO.U3_SPA, st.KU.KU_DOB);
                }
            }
            EXPECT_GT(records, 5);
        }
    }
    st.KU.joinOff();
    ReadSnapshot snapshot(st.KU);
    st.KU.set(KUFPED::KeyKUKPRED);
    ASSERT_TRUE(st.KU.next());
    EXPECT_EQ(st.KU.joined(), -1) << "no join after joinOff";
    EXPECT_TRUE(s.sink.shown.empty());
}

// A partner another program spoilt: the walk goes on, the join says so and
// the message names the partners' file and the field.
TEST(EngineJoin, APartnerThatCannotBeReadIsSaidSo) {
    ScopedSink s;
    TempDir dir;
    {
        JoinStation st{dir.path()};
        st.KU.open();
        st.PKO.open();
        st.PKO.U3_SPA = 5;
        st.PKO.U3_NPA = "Pet";
        ASSERT_TRUE(st.PKO.insert());
        fillKu(st.KU, 1, 1, "", 5);
        ASSERT_TRUE(st.KU.insert());
        fillKu(st.KU, 1, 2, "", 5);
        ASSERT_TRUE(st.KU.insert());
    }
    // A blob; on the server a letter Windows-1250 lacks.
    ASSERT_EQ(changeFromOutside(dir.path(), "PKOMIT", std::string("\"U3_NPA\" = ") + (onServer(dir.path()) ? "'Ā'" : "x'00ff'"),
                                "\"U3_SPA\" = 5"),
              "");
    JoinStation st{dir.path()};
    st.KU.open();
    st.PKO.open();
    ASSERT_TRUE(st.KU.joinOn(st.PKO, PKOMIT::KeyU3_SPA.index, {KUFPED::layout().fieldIndex("KU_DOB")},
                             {PKOMIT::layout().fieldIndex("U3_NPA")}));
    ReadSnapshot snapshot(st.KU);
    st.KU.set(KUFPED::KeyKUKPRED);
    ASSERT_TRUE(st.KU.next());
    EXPECT_EQ(st.KU.joined(), -2);
    ASSERT_EQ(s.sink.titles(), std::vector<std::string>{"Record Retrieval Error"});
    EXPECT_NE(s.sink.texts()[0].find("PKOMIT"), std::string::npos) << s.sink.texts()[0];
    EXPECT_NE(s.sink.texts()[0].find("PKO:U3_NPA"), std::string::npos) << s.sink.texts()[0];
    EXPECT_TRUE(st.KU.next()) << "the book's own walk goes on";
    EXPECT_FALSE(st.KU.readFailed());
}

} // namespace
} // namespace tolvera::test

namespace tolvera::test {
namespace {

// A walk of a few fields hands out the same records in the same order as a
// walk of whole records, with those fields (and the keys') as they are and
// the others blank, in every kind of walk a snapshot makes; a value that
// does not fit is still refused in a field it reads.
TEST_F(EngineSelection, AWalkOfAFewFieldsReadsThemAsAWholeWalkDoesAndLeavesTheRestBlank) {
    {
        Transaction t(st.KU);
        for (int i = 0; i < 300; ++i) {
            fillKu(st.KU, 1 + i % 2, (i * 7919) % 997, "Račun " + std::to_string(i), i);
            st.KU.KU_DAP = day((i * 37) % 60 - 20);
            st.KU.KU_DAD = day((i * 11) % 60 - 30);
            st.KU.KU_INP = Decimal::fromCents(i * 101);
            st.KU.KU_IZN = Decimal::fromCents(i * 7 + 1);
            st.KU.KU_VRS = 1 + i % 2;
            ASSERT_TRUE(st.KU.insert());
        }
        ASSERT_TRUE(t.commit());
    }
    struct Walk {
        const char* what;
        std::function<void()> set;
        int dir;
        bool dateRead; // the receipt date is the range's field or in the key walked
    } walks[] = {
        {"setFrom on the company", [&] { st.KU.clear(); st.KU.KU_PRE = 2; st.KU.setFrom(KUFPED::KeyKUKPRED, 1); }, +1, false},
        {"setWithin, the date in no key of the walk",
         [&] { st.KU.clear(); st.KU.KU_PRE = 1; st.KU.setWithin(KUFPED::KeyKUKPRED, 1, &KUFPED::KU_DAP, day(0), day(30)); }, +1, true},
        {"setWithin by the index of the date",
         [&] { st.KU.clear(); st.KU.KU_PRE = 1; st.KU.setWithin(KUFPED::ReceiptDate, 1, &KUFPED::KU_DAP, day(0), day(30)); }, +1, true},
        {"setWithin by the index of the date, backwards",
         [&] { st.KU.clear(); st.KU.KU_PRE = 2; st.KU.setWithin(KUFPED::ReceiptDate, 1, &KUFPED::KU_DAP, day(-5), day(12)); }, -1, true},
        {"the whole file", [&] { st.KU.set(KUFPED::KeyKUKDOBAV); }, +1, false},
    };
    using Seen = std::tuple<int, int, int, std::int64_t, std::int64_t, std::string, int>;
    // The fields asked for, a key's and the range's, and two fields not asked for.
    auto take = [&](const Walk& w) {
        std::vector<Seen> v;
        w.set();
        while (w.dir > 0 ? st.KU.next() : st.KU.previous())
            v.emplace_back(st.KU.KU_PRE, st.KU.KU_RED, st.KU.KU_DOB, st.KU.KU_INP.cents(), st.KU.KU_IZN.cents(),
                           st.KU.KU_BRJ.str(), st.KU.KU_DAP.dayNumber());
        EXPECT_FALSE(st.KU.readFailed());
        return v;
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.what);
        std::vector<Seen> whole;
        {
            ReadSnapshot snapshot(st.KU);
            whole = take(w);
        }
        ASSERT_GT(whole.size(), 10u);
        OnlyFields few(st.KU, File<KUFPED>::fields(&KUFPED::KU_DOB, &KUFPED::KU_INP));
        std::vector<Seen> expected = whole;
        for (Seen& e : expected) {
            std::get<4>(e) = 0;
            std::get<5>(e).clear();
            if (!w.dateRead) std::get<6>(e) = 0;
        }
        {
            ReadSnapshot snapshot(st.KU);
            EXPECT_EQ(take(w), expected);
        }
        EXPECT_EQ(take(w), whole) << "outside a snapshot whole records are read";
    }
    st.KU.readAllFields();
    {
        ReadSnapshot snapshot(st.KU);
        EXPECT_EQ(std::get<5>(take(walks[0]).front()).empty(), false) << "readAllFields reads whole records again";
    }

    // A misfit in a field read ends the walk with its message; in one not read it is not seen.
    // (The server's column holds no text: there a number past the field's digits.)
    ASSERT_EQ(changeFromOutside(dir.path(), "KUFPED", std::string("\"KU_INP\" = ") + (onServer(dir.path()) ? "10000000000000" : "'abc'"),
                                "\"KU_DOB\" = 11"),
              "");
    ASSERT_EQ(changeFromOutside(dir.path(), "KUFPED", "\"KU_VPR\" = 300", "\"KU_DOB\" = 13"), "");
    OnlyFields few(st.KU, File<KUFPED>::fields(&KUFPED::KU_DOB, &KUFPED::KU_INP));
    ReadSnapshot snapshot(st.KU);
    st.KU.clear();
    st.KU.KU_PRE = 2;
    st.KU.setFrom(KUFPED::KeyKUKPRED, 1);
    while (st.KU.next()) {
    }
    EXPECT_TRUE(st.KU.readFailed());
    ASSERT_EQ(s.sink.titles(), std::vector<std::string>{"Record Retrieval Error"});
    EXPECT_NE(s.sink.texts()[0].find("KU:KU_INP"), std::string::npos) << s.sink.texts()[0];
    s.sink.shown.clear();
    st.KU.clear();
    st.KU.KU_DOB = 12;
    st.KU.setFrom(KUFPED::KeyKUKDOBAV);
    ASSERT_TRUE(st.KU.next());
    ASSERT_TRUE(st.KU.next());
    EXPECT_EQ(st.KU.KU_DOB, 13) << "KU_VPR is not read";
    EXPECT_TRUE(s.sink.shown.empty());
}

} // namespace
} // namespace tolvera::test
