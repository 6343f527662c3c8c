// Insert, update, delete, automatic numbering and transactions.
#include <gtest/gtest.h>

#include <chrono>

#include "dictionary/record_access.h"
#include "engine_support.h"

namespace tolvera::test {
namespace {

// Runs the engine's write operations against real data files in a temporary directory and reads
// the records back to see what was stored. EngineWriting works on KUFPED, EngineAutoNumber on the
// auto-numbered TESTN. Each fixture declares sink, directory and station in that order, so the
// station is destroyed first, while its directory and sink still exist. A test scripts the sink's
// answers before an operation and compares the titles shown after it; the sink gathers messages
// until cleared. A second station or a RawDb on the same directory plays the other user.
class EngineWriting : public ::testing::Test {
protected:
    ScopedSink s;
    TempDir dir;
    TestStation st{dir.path()};
    void SetUp() override { st.KU.open(); }
    // Fetches by the whole primary key, so it also tells whether the record exists. A successful
    // read makes the stored record the one that a later update or remove on that station is
    // checked against.
    bool read(TestStation& t, int pre, int red) {
        t.KU.clear();
        t.KU.KU_PRE = pre;
        t.KU.KU_RED = red;
        return t.KU.fetch(KUFPED::KeyKUKPRED);
    }
};

TEST_F(EngineWriting, DuplicateKeyNamesTheKeyAndLeavesTheFileAsItWas) {
    fillKu(st.KU, 1, 1, "first");
    ASSERT_TRUE(st.KU.insert());
    fillKu(st.KU, 1, 1, "second");
    EXPECT_FALSE(st.KU.insert());
    // Must stop the test on failure, because texts()[0] below needs at least one message.
    ASSERT_EQ(s.sink.titles(), std::vector<std::string>{"Duplicate Key Error"});
    EXPECT_EQ(s.sink.texts()[0], "Adding this record creates a duplicate entry for the key: KU:KeyKUKPRED");
    EXPECT_EQ(st.KU.KU_BRJ, "second"); // the form keeps the user's input
    EXPECT_EQ(st.KU.records(), 1);

    // Keys that admit duplicates take them.
    fillKu(st.KU, 1, 2, "first", 5);
    ASSERT_TRUE(st.KU.insert());
    // Records 2 and 3 agree in KU_PRE 1, KU_DOB 5 and KU_BRJ "first", which is every component of
    // KeyKUKFAKTURA; only the primary key tells them apart.
    fillKu(st.KU, 1, 3, "first", 5);
    EXPECT_TRUE(st.KU.insert());

    // Changing a record onto an existing primary key is refused the same way.
    ASSERT_TRUE(read(st, 1, 3));
    // Turns 1,3 into 1,1, which the first record already holds.
    st.KU.KU_RED = 1;
    s.sink.clear();
    EXPECT_FALSE(st.KU.update());
    EXPECT_EQ(s.sink.texts(), std::vector<std::string>{"Adding this record creates a duplicate entry for the key: KU:KeyKUKPRED"});
    // The refused update must leave the record under its old key.
    EXPECT_TRUE(read(st, 1, 3));
}

TEST_F(EngineWriting, ValuesThatDoNotFitAreNeverStored) {
    // spoil puts one bad value into an otherwise valid buffer; the lambdas capture nothing, so
    // they convert to plain function pointers.
    struct Case {
        const char* what;
        void (*spoil)(File<KUFPED>&);
    };
    // The literals are split after an escape because the next characters would be read as part of
    // it: \x98 followed by 12345 would be one overlong number. The NUL case gives its length, 7 +
    // 5 + 4 = 16, since a view made from the bare literal would end at the NUL.
    const Case cases[] = {
        {"amount over DECIMAL(6)", [](File<KUFPED>& f) {
             // The value is in cents. Six packed bytes hold 2 * 6 - 1 = 11 digits and this number
             // has 12, so it is the smallest that no longer fits.
             setInt(f.buffer(), KUFPED::layout().fields[static_cast<std::size_t>(KUFPED::layout().fieldIndex("KU_IZP"))], 100000000000LL);
         }},
        {"negative amount over DECIMAL(7)", [](File<KUFPED>& f) {
             // The same limit on the negative side: seven bytes hold 13 digits, this has 14.
             setInt(f.buffer(), KUFPED::layout().fields[static_cast<std::size_t>(KUFPED::layout().fieldIndex("KU_IZN"))], -10000000000000LL);
         }},
        {"byte outside Windows-1250", [](File<KUFPED>& f) { f.KU_BRJ = std::string_view("A\x81" "B"); }},
        // Longer texts are looked at a word at a time: a refused byte among plain letters.
        {"byte outside Windows-1250 among letters", [](File<KUFPED>& f) { f.KU_BRJ = std::string_view("Racun broj\x98" "12345/2012"); }},
        {"NUL among letters", [](File<KUFPED>& f) { f.KU_BRJ = std::string_view("Racun \x9a" "broj\0" "1234", 16); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.sink.clear();
        fillKu(st.KU, 1, 1);
        c.spoil(st.KU);
        EXPECT_FALSE(st.KU.insert());
        ASSERT_EQ(s.sink.titles(), std::vector<std::string>{"Record Insert Error"});
        // Nothing stored also means that key 1,1 is free again for the next case.
        EXPECT_EQ(st.KU.records(), 0);
    }
    // And not by an update either.
    fillKu(st.KU, 1, 1);
    ASSERT_TRUE(st.KU.insert());
    // The amount too large for KU_IZP, this time over a record that is already stored.
    cases[0].spoil(st.KU);
    s.sink.clear();
    EXPECT_FALSE(st.KU.update());
    EXPECT_EQ(s.sink.titles(), std::vector<std::string>{"Record was not updated"});
    ASSERT_TRUE(read(st, 1, 1));
    EXPECT_EQ(st.KU.KU_IZP.cents(), 0);
    // The largest amount that fits goes in and comes back whole.
    st.KU.KU_IZP = Decimal::fromCents(-99999999999LL);
    // Eleven nines fill all the digits of DECIMAL(6), and the sign must survive as well.
    ASSERT_TRUE(st.KU.update());
    ASSERT_TRUE(read(st, 1, 1));
    EXPECT_EQ(st.KU.KU_IZP.cents(), -99999999999LL);
}

TEST_F(EngineWriting, ChangeByAnotherStationSinceReadIsRefused) {
    fillKu(st.KU, 1, 1, "original");
    ASSERT_TRUE(st.KU.insert());
    TestStation other{dir.path()};
    other.KU.open();
    ASSERT_TRUE(read(st, 1, 1));
    // Both stations must read before either writes, so that both start from "original".
    ASSERT_TRUE(read(other, 1, 1));

    other.KU.KU_BRJ = "first change";
    ASSERT_TRUE(other.KU.update());
    st.KU.KU_BRJ = "second change";
    EXPECT_FALSE(st.KU.update());
    EXPECT_EQ(s.sink.titles(), std::vector<std::string>{"Record Was Not Updated"});
    EXPECT_EQ(st.KU.KU_BRJ, "second change"); // the buffer keeps the user's values
    // Reading again shows the other station's value and makes it the new base for the next update.
    ASSERT_TRUE(read(st, 1, 1));
    EXPECT_EQ(st.KU.KU_BRJ, "first change");

    // Read again, the change goes through; the other station is now behind.
    st.KU.KU_BRJ = "second change";
    EXPECT_TRUE(st.KU.update());
    // This station last knew "first change", but the file now holds "second change", so its update
    // is refused in turn.
    other.KU.KU_BRJ = "stale";
    EXPECT_FALSE(other.KU.update());
    ASSERT_TRUE(read(st, 1, 1));
    EXPECT_EQ(st.KU.KU_BRJ, "second change");
}

TEST_F(EngineWriting, UpdateWaitsTwoSecondsForATransactionThenCancels) {
    fillKu(st.KU, 1, 1, "original");
    ASSERT_TRUE(st.KU.insert());
    ASSERT_TRUE(read(st, 1, 1));
    // Another program's open transaction holds the file; on the server, the record.
    RawDb raw(dir / "KUFPED.sqlite");
    // BEGIN IMMEDIATE takes SQLite's write lock at once; a plain BEGIN would take none before its
    // first statement, and the update would not have to wait.
    ASSERT_EQ(raw.exec(raw.onServer() ? "BEGIN; SELECT 1 FROM \"KUFPED\" WHERE \"KU_RED\" = 1 FOR UPDATE" : "BEGIN IMMEDIATE"), "");
    st.KU.KU_BRJ = "changed";
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(st.KU.update());
    auto waited = std::chrono::steady_clock::now() - t0;
    // A little under two seconds, to allow for timer inaccuracy.
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    EXPECT_LT(waited, std::chrono::seconds(6)) << "the wait to frame a transaction, not the lock recovery time of 10 s";
    ASSERT_EQ(s.sink.titles(), std::vector<std::string>{"Transaction cancelled"});
    EXPECT_EQ(s.sink.texts()[0], std::string("Error: (") +
                                     (raw.onServer() ? "canceling statement due to lock timeout (55P03)" : "database is locked (5)") +
                                     ") attempting to frame the transaction on KUFPED.");
    raw.exec("ROLLBACK");
    EXPECT_TRUE(st.KU.update()); // nothing was written, so the record is still as read
}

TEST_F(EngineWriting, DeleteAsksWhenAskedAndOffersRetryOnFailure) {
    fillKu(st.KU, 1, 1);
    ASSERT_TRUE(st.KU.insert());
    fillKu(st.KU, 1, 2);
    ASSERT_TRUE(st.KU.insert());

    ASSERT_TRUE(read(st, 1, 1));
    // Answers are given to the messages in the order they are shown.
    s.sink.answers = {Button::No};
    EXPECT_FALSE(st.KU.remove(true));
    EXPECT_EQ(s.sink.titles(), std::vector<std::string>{"Confirm Delete"});
    EXPECT_EQ(st.KU.records(), 2);

    s.sink.clear();
    s.sink.answers = {Button::Yes};
    EXPECT_TRUE(st.KU.remove(true));
    EXPECT_EQ(st.KU.records(), 1);
    EXPECT_FALSE(read(st, 1, 1));

    // Deleted meanwhile by another station: not deleted, and the retry question.
    ASSERT_TRUE(read(st, 1, 2));
    TestStation other{dir.path()};
    other.KU.open();
    ASSERT_TRUE(read(other, 1, 2));
    ASSERT_TRUE(other.KU.remove());
    s.sink.clear();
    // Each failed attempt shows a notice, answered Ok, and then the retry question. Yes leads to a
    // second attempt, No ends it, which gives the four titles below. No "Confirm Delete" comes
    // first, because remove is called without true.
    s.sink.answers = {Button::Ok, Button::Yes, Button::Ok, Button::No};
    EXPECT_FALSE(st.KU.remove());
    EXPECT_EQ(s.sink.titles(), (std::vector<std::string>{"Record was not deleted", "Record Delete Error", "Record was not deleted",
                                                         "Record Delete Error"}));
    // Index 1 is the first retry question; index 0 is the notice before it.
    EXPECT_EQ(s.sink.shown[1].defaultButton, Button::Cancel);
}

TEST_F(EngineWriting, DeleteInTheMiddleOfAWalkGoesOnWithTheNext) {
    for (int red = 1; red <= 5; ++red) {
        fillKu(st.KU, 1, red);
        ASSERT_TRUE(st.KU.insert());
    }
    st.KU.set(KUFPED::KeyKUKPRED);
    std::vector<int> kept;
    while (st.KU.next()) {
        // Removing the current record must not lose the place in the walk: after 2 is gone, next
        // gives 3. The else belongs to the KU_RED test, since the macro carries a complete if and
        // else of its own.
        if (st.KU.KU_RED % 2 == 0) ASSERT_TRUE(st.KU.remove());
        else kept.push_back(st.KU.KU_RED);
    }
    EXPECT_EQ(kept, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(st.KU.records(), 3);
}

TEST_F(EngineWriting, TransactionKeepsAllOrNothing) {
    {
        Transaction t(st.KU);
        ASSERT_TRUE(t.active());
        for (int red = 1; red <= 100; ++red) {
            fillKu(st.KU, 1, red);
            ASSERT_TRUE(st.KU.insert());
        }
        // A failed insert inside undoes only itself.
        fillKu(st.KU, 1, 1);
        EXPECT_FALSE(st.KU.insert());
        EXPECT_EQ(st.KU.records(), 100);
    } // not committed
    // Leaving the scope without commit has undone all 100 inserts.
    EXPECT_EQ(st.KU.records(), 0);
    {
        // The same 100 keys are used again, so a record left over from the first transaction would
        // make an insert fail as a duplicate.
        Transaction t(st.KU);
        for (int red = 1; red <= 100; ++red) {
            fillKu(st.KU, 1, red);
            ASSERT_TRUE(st.KU.insert());
        }
        EXPECT_TRUE(t.commit());
    }
    EXPECT_EQ(st.KU.records(), 100);
}

// Automatic numbering, on a small auto-numbered file.
class EngineAutoNumber : public ::testing::Test {
protected:
    ScopedSink s;
    TempDir dir;
    CodeStation st{dir.path()};
    void SetUp() override { st.N.open(); }
    // Stores the code as given, which lets a test leave gaps. A failed assertion here returns from
    // add only, not from the calling test.
    void add(int code) {
        st.N.clear();
        st.N.COD = code;
        ASSERT_TRUE(st.N.insert());
    }
    // Walks the primary key, so the codes come in ascending order. It uses the station's own
    // buffer and so overwrites COD and NAM.
    std::vector<int> codes() {
        std::vector<int> v;
        st.N.set(TN::layout().primaryKey());
        while (st.N.next()) v.push_back(st.N.COD);
        return v;
    }
};

TEST_F(EngineAutoNumber, OneWhenEmptyThenOneMoreThanTheHighest) {
    ASSERT_TRUE(st.N.reserveAutoNumber());
    EXPECT_EQ(st.N.COD, 1);
    EXPECT_TRUE(st.N.hasReserved());
    EXPECT_EQ(codes(), std::vector<int>{1}); // added at once: the number is taken
    // Still finds the reserved record although codes() has moved the buffer through the file
    // since.
    st.N.releaseReserved();
    EXPECT_TRUE(codes().empty());

    add(1);
    add(2);
    add(7);
    // Gaps are not filled: with 1, 2 and 7 stored the next number is 7 + 1 = 8, not 3.
    ASSERT_TRUE(st.N.reserveAutoNumber());
    EXPECT_EQ(st.N.COD, 8);
    st.N.NAM = "completed";
    // Record 8 already exists as the reserved one, so a plain insert would be a duplicate; the
    // pending reservation turns it into completing that record.
    ASSERT_TRUE(st.N.insert()); // writes over the reserved record
    EXPECT_FALSE(st.N.hasReserved());
    EXPECT_EQ(codes(), (std::vector<int>{1, 2, 7, 8}));
    st.N.clear();
    st.N.COD = 8;
    ASSERT_TRUE(st.N.fetch(0));
    EXPECT_EQ(st.N.NAM, "completed");
}

TEST_F(EngineAutoNumber, CancelLeavesNoRecordAndTheNumberIsTakenAgain) {
    add(1);
    ASSERT_TRUE(st.N.reserveAutoNumber());
    EXPECT_EQ(st.N.COD, 2);
    st.N.releaseReserved();
    EXPECT_EQ(codes(), std::vector<int>{1});
    ASSERT_TRUE(st.N.reserveAutoNumber());
    // The number comes from the highest stored code, and releasing took 2 out of the file again.
    EXPECT_EQ(st.N.COD, 2);
}

TEST_F(EngineAutoNumber, AWindowClosedWithoutSavingLeavesNoRecord) {
    add(1);
    ASSERT_TRUE(st.N.reserveAutoNumber());
    // Closes with the reservation still pending, which must remove its record.
    st.closeAll();
    st.N.open();
    EXPECT_EQ(codes(), std::vector<int>{1});
}

TEST_F(EngineAutoNumber, TwoStationsReserveDifferentNumbers) {
    CodeStation other{dir.path()};
    other.N.open();
    ASSERT_TRUE(st.N.reserveAutoNumber());
    // The first reservation is a stored record, so this station sees 1 as taken.
    ASSERT_TRUE(other.N.reserveAutoNumber());
    EXPECT_EQ(st.N.COD, 1);
    EXPECT_EQ(other.N.COD, 2);
}

TEST_F(EngineAutoNumber, FailedAttemptsAskWhetherToTryAgain) {
    // A lock held by another connection makes every attempt fail after its
    // wait: on the server one that lets others read the table, not write it.
    RawDb raw(dir / "TESTN.sqlite");
    ASSERT_EQ(raw.exec(raw.onServer() ? "BEGIN; LOCK TABLE \"TESTN\" IN EXCLUSIVE MODE" : "BEGIN IMMEDIATE"), "");
    s.sink.answers = {Button::No};
    EXPECT_FALSE(st.N.reserveAutoNumber());
    ASSERT_EQ(s.sink.titles(), std::vector<std::string>{"Auto Increment Error"});
    // The prefix TE is the first two letters of the label, as codeLayout cuts it.
    EXPECT_EQ(s.sink.texts()[0], std::string("Attempts to automatically number this record have failed.\nFile: TESTN\nKey: TE:KeyTESTN\nError: ") +
                                     (raw.onServer() ? "canceling statement due to lock timeout (55P03)" : "database is locked (5)") +
                                     ".\nTry Again?");
    EXPECT_FALSE(st.N.hasReserved());
    raw.exec("ROLLBACK");
    s.sink.clear();
    EXPECT_TRUE(st.N.reserveAutoNumber());
    // Once the lock is gone the number is reserved without any message.
    EXPECT_TRUE(s.sink.shown.empty());
}

TEST_F(EngineAutoNumber, YesTriesThreeTimesMore) {
    st.N.close();
    ReadOnlyFile file(dir.path(), "TESTN");
    ASSERT_EQ(file.error(), "");
    // Declared after file, so it is destroyed before it.
    CodeStation readOnly{dir.path()};
    readOnly.N.open();
    s.sink.clear();
    // Each round of failed attempts ends in one question: Yes starts another round, No gives up,
    // hence two titles.
    s.sink.answers = {Button::Yes, Button::No};
    EXPECT_FALSE(readOnly.N.reserveAutoNumber());
    EXPECT_EQ(s.sink.titles(), (std::vector<std::string>{"Auto Increment Error", "Auto Increment Error"}));
    EXPECT_NE(s.sink.texts()[0].find("Error: attempt to write a readonly database (8)."), std::string::npos);
    readOnly.N.close();
}

} // namespace
} // namespace tolvera::test
