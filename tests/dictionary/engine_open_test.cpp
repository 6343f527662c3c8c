// Physical open: read-only files, another structure, invalid keys, files
// used without being opened, and the counting of related files.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine_support.h"
#include "support/system.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

class EngineOpening : public ::testing::Test {
protected:
    ScopedSink s;
    TempDir dir;
    fs::path file() const { return dir / "KUFPED.sqlite"; }
    void makeBook(int records) {
        TestStation st{dir.path()};
        st.KU.open();
        Transaction t(st.KU);
        for (int red = 1; red <= records; ++red) {
            fillKu(st.KU, 1, red, "F-" + std::to_string(red));
            ASSERT_TRUE(st.KU.insert());
        }
        ASSERT_TRUE(t.commit());
    }
    // The fatal handler throws; returns the title of the fatal message.
    template <class F>
    std::string fatalTitle(F f) {
        try {
            f();
        } catch (const FatalError&) {
            return s.sink.shown.empty() ? "" : s.sink.shown.back().title;
        }
        return "(no fatal message)";
    }
};

TEST_F(EngineOpening, WithoutWriteAccessReadsWorkAndSavesFailChangingNothing) {
    enum class Denial { ReadOnlyFile, ReadOnlyFolder, HeldByAnotherProgram };
    struct Case {
        const char* what;
        Denial how;
    };
    const Case cases[] = {
        {"read-only file", Denial::ReadOnlyFile},
        {"read-only folder", Denial::ReadOnlyFolder},
        {"held by another program that lets others only read it", Denial::HeldByAnotherProgram},
    };
    int ran = 0;
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        {
            TestStation st{d.path()};
            st.KU.open();
            fillKu(st.KU, 1, 1, "kept");
            ASSERT_TRUE(st.KU.insert());
        }
        fs::path p = d / "KUFPED.sqlite";
        std::shared_ptr<void> hold;
        std::unique_ptr<ReadOnlyFile> readOnly;
        // Each system has the denials it has: a folder's write permission on
        // POSIX, another program's share mode on Windows; the server only
        // the file's own (a role that may only read the table).
        if (c.how != Denial::ReadOnlyFile && onServer(d.path())) continue;
        if (c.how == Denial::ReadOnlyFolder) {
            if (!foldersCanBeReadOnly()) continue;
            fs::permissions(d.path(), fs::perms::owner_read | fs::perms::owner_exec);
        } else if (c.how == Denial::HeldByAnotherProgram) {
            if (!(hold = holdLettingOthersOnlyRead(p))) continue;
        } else {
            readOnly = std::make_unique<ReadOnlyFile>(d.path(), "KUFPED");
            ASSERT_EQ(readOnly->error(), "");
        }
        ++ran;
        const std::string before = contentsOf(d.path(), "KUFPED");
        s.sink.clear();

        TestStation st{d.path()};
        st.KU.open();
        ASSERT_EQ(s.sink.titles(), std::vector<std::string>{"Access Denied"});
        EXPECT_EQ(s.sink.texts()[0], "Could not get write access to KUFPED so trying read-only.");
        EXPECT_TRUE(st.KU.isReadOnly());

        st.KU.KU_PRE = 1;
        st.KU.KU_RED = 1;
        ASSERT_TRUE(st.KU.fetch(KUFPED::KeyKUKPRED));
        EXPECT_EQ(st.KU.KU_BRJ, "kept");
        st.KU.KU_BRJ = "changed";
        EXPECT_FALSE(st.KU.update());
        fillKu(st.KU, 1, 2);
        EXPECT_FALSE(st.KU.insert());
        st.KU.KU_PRE = 1;
        st.KU.KU_RED = 1;
        ASSERT_TRUE(st.KU.fetch(KUFPED::KeyKUKPRED));
        s.sink.answers = {Button::Ok, Button::No};
        EXPECT_FALSE(st.KU.remove());
        EXPECT_EQ(s.sink.titles(), (std::vector<std::string>{"Access Denied", "Record was not updated", "Record Insert Error",
                                                             "Record was not deleted", "Record Delete Error"}));
        st.KU.close();
        EXPECT_EQ(contentsOf(d.path(), "KUFPED"), before);
        fs::permissions(d.path(), fs::perms::owner_all);
    }
    EXPECT_EQ(ran, onServer(dir.path()) ? 1 : 2) << "every system has two of the three, the server one";
}

TEST_F(EngineOpening, AnotherStructureIsAnInvalidFileAndLeftUntouched) {
    struct Case {
        const char* what;
        const char* sql;    // the file as another program made it (nullptr: the program's with KU_BRJ an INTEGER)
        const char* server; // the change another program made to the program's table on the server
    };
    const Case cases[] = {
        {"a field missing",
         "CREATE TABLE KUFPED (_row INTEGER PRIMARY KEY, KU_PRE INTEGER, KU_RAJ INTEGER, _rev INTEGER);"
         "INSERT INTO KUFPED VALUES (1, 1, 1, 1);",
         "ALTER TABLE \"KUFPED\" DROP COLUMN \"KU_PRV\"; INSERT INTO \"KUFPED\" (\"KU_PRE\", \"KU_RED\") VALUES (1, 1)"},
        {"a field of another type", nullptr, "ALTER TABLE \"KUFPED\" ALTER COLUMN \"KU_DAO\" TYPE text"},
        {"texts in another order", "CREATE TABLE KUFPED (_row INTEGER PRIMARY KEY, KU_PRE INTEGER, KU_RAJ INTEGER, KU_RED INTEGER,"
                                   " KU_TPF INTEGER, KU_BRJ TEXT, KU_VRS INTEGER, KU_VPR INTEGER, KU_DAD INTEGER, KU_DAO INTEGER,"
                                   " KU_DAP INTEGER, KU_JCI TEXT, KU_DJC INTEGER, KU_DAU INTEGER, KU_DOB INTEGER, KU_INP INTEGER,"
                                   " KU_IZN INTEGER, KU_IZP INTEGER, KU_IUP INTEGER, KU_UPO INTEGER, KU_UPN INTEGER, KU_IFB INTEGER,"
                                   " KU_IRS INTEGER, KU_IDB INTEGER, KU_ICA INTEGER, KU_PRZ1 INTEGER, KU_ZAT INTEGER, KU_OST INTEGER,"
                                   " KU_AKC INTEGER, KU_PRV INTEGER, _rev INTEGER)",
         // an order column that the server does not compute from its text
         "ALTER TABLE \"KUFPED\" DROP COLUMN \"_o_KU_BRJ\"; ALTER TABLE \"KUFPED\" ADD COLUMN \"_o_KU_BRJ\" text COLLATE \"C\""},
        {"only other tables", "CREATE TABLE OTHER (x); INSERT INTO OTHER VALUES (1);",
         // a view of another program under the file's name
         "DROP TABLE \"KUFPED\"; CREATE VIEW \"KUFPED\" AS SELECT 'data of some other program'::text AS x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        if (onServer(d.path())) {
            TestStation{d.path()}.KU.open();
            RawDb raw(d / "KUFPED.sqlite");
            ASSERT_EQ(raw.exec(c.server), "");
        } else {
            fs::path p = d / "KUFPED.sqlite";
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(p.string().c_str(), &db), SQLITE_OK);
            sql::registerCollation(db);
            std::string ddl;
            if (c.sql) {
                ddl = c.sql;
            } else {
                ddl = sql::LayoutSql(KUFPED::layout()).createTable();
                ddl.replace(ddl.find("\"KU_BRJ\" TEXT"), 13, "\"KU_BRJ\" INTEGER");
            }
            ASSERT_EQ(sqlite3_exec(db, ddl.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << ddl;
            sqlite3_close(db);
        }
        const std::string before = contentsOf(d.path(), "KUFPED");
        s.sink.clear();

        TestStation st{d.path()};
        EXPECT_EQ(fatalTitle([&] { st.KU.open(); }), "Invalid File");
        EXPECT_NE(s.sink.texts().back().find("KUFPED has an invalid File structure."), std::string::npos);
        st.closeAll();
        EXPECT_EQ(contentsOf(d.path(), "KUFPED"), before);
        EXPECT_FALSE(fs::exists(d / "KUFPED.sqlite-journal"));
    }
}

TEST_F(EngineOpening, AFileThatIsNoDatabaseIsAnInvalidFileAndLeftUntouched) {
    if (onServer(dir.path())) GTEST_SKIP() << "a table on the server is always one; another program's view is a case of another structure";
    {
        std::FILE* f = std::fopen(file().string().c_str(), "wb");
        std::fputs("KUFPED data of some other program\r\n", f);
        std::fclose(f);
    }
    const std::string before = readBytes(file());
    TestStation st{dir.path()};
    EXPECT_EQ(fatalTitle([&] { st.KU.open(); }), "Invalid File");
    EXPECT_EQ(readBytes(file()), before);
}

// The keys and the program's own index, not the server's key of the row.
long long indexes(RawDb& raw) {
    return raw.number(raw.onServer() ? "SELECT count(*) FROM pg_index WHERE indrelid = to_regclass('\"KUFPED\"') AND NOT indisprimary"
                                     : "SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'KUFPED'");
}

TEST_F(EngineOpening, MissingOrChangedKeysAreRebuilt) {
    makeBook(50);
    {
        RawDb raw(file());
        // The server orders a text by its order column.
        ASSERT_EQ(raw.exec(std::string("DROP INDEX \"KUFPED_KeyKURAJ\"; DROP INDEX \"KUFPED_KeyKUKBROJFAKTURE\";"
                                       "CREATE INDEX \"KUFPED_KeyKUKBROJFAKTURE\" ON \"KUFPED\" (") +
                               (raw.onServer() ? "\"_o_KU_BRJ\"" : "\"KU_BRJ\"") + " DESC)"),
                  "");
    }
    TestStation st{dir.path()};
    st.KU.open();
    EXPECT_EQ(s.sink.titles(), std::vector<std::string>{"Invalid Key"});
    EXPECT_EQ(s.sink.texts()[0], "KUFPED key file is invalid. Key must be rebuilt.");
    EXPECT_EQ(st.KU.records(), 50);
    st.KU.set(KUFPED::KeyKUKBROJFAKTURE);
    ASSERT_TRUE(st.KU.next());
    EXPECT_EQ(st.KU.KU_BRJ, "F-1");
    st.KU.close();

    // Rebuilt as the layout says: opening again finds nothing to do.
    s.sink.clear();
    st.KU.open();
    EXPECT_TRUE(s.sink.shown.empty());
    RawDb raw(file());
    // The nine keys and the program's own index of the date of receipt.
    EXPECT_EQ(indexes(raw), 10);
    if (!raw.onServer()) {
        EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok\n");
    }
}

// Most opens find the schema exactly as the program writes it and look no
// further; a schema written otherwise gets the whole check, with its outcome.
// On the server, where no schema has words, the table as another program
// changed it gets the same check.
TEST_F(EngineOpening, ASchemaNotWordForWordTheProgramsGetsTheWholeCheck) {
    struct Case {
        const char* what;
        const char* change; // SQL run on the book as the program made it
        const char* server; // the same on the server
        const char* title;  // the message the open shows, if any
    };
    const std::string table = sql::LayoutSql(KUFPED::layout()).createTable();
    const Case cases[] = {
        {"the same columns in other words", nullptr,
         // a column dropped and added again comes last
         "ALTER TABLE \"KUFPED\" DROP COLUMN \"KU_TPF\"; ALTER TABLE \"KUFPED\" ADD COLUMN \"KU_TPF\" bigint NOT NULL DEFAULT 0",
         nullptr},
        {"a trigger of another program on the table", "CREATE TRIGGER other AFTER INSERT ON KUFPED BEGIN SELECT 1; END",
         "CREATE FUNCTION other() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RETURN NEW; END$$;"
         "CREATE TRIGGER other AFTER INSERT ON \"KUFPED\" FOR EACH ROW EXECUTE FUNCTION other()",
         nullptr},
        {"an index of another program", "CREATE INDEX other ON KUFPED (KU_DAO)", "CREATE INDEX other ON \"KUFPED\" (\"KU_DAO\")",
         "Invalid Key"},
        {"the program's own index missing", "DROP INDEX \"KUFPED_ReceiptDate\"", "DROP INDEX \"KUFPED_ReceiptDate\"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        if (onServer(d.path())) {
            TestStation{d.path()}.KU.open();
            RawDb raw(d / "KUFPED.sqlite");
            ASSERT_EQ(raw.exec(c.server), "");
            ASSERT_EQ(raw.exec("INSERT INTO \"KUFPED\" (\"KU_PRE\", \"KU_RED\") VALUES (1, 7)"), "");
        } else {
            sqlite3* made = nullptr;
            ASSERT_EQ(sqlite3_open((d / "KUFPED.sqlite").string().c_str(), &made), SQLITE_OK);
            sqlite3_close(made);
            RawDb raw(d / "KUFPED.sqlite");
            std::string ddl = table;
            if (!c.change) ddl.replace(0, std::string("CREATE TABLE").size(), "create  table");
            ASSERT_EQ(raw.exec(ddl), "");
            for (const auto& [name, index] : sql::LayoutSql(KUFPED::layout()).createIndexes()) ASSERT_EQ(raw.exec(index), "");
            for (const auto& [name, index] : sql::LayoutSql(KUFPED::layout()).createOwnIndexes()) ASSERT_EQ(raw.exec(index), "");
            if (c.change) {
                ASSERT_EQ(raw.exec(c.change), "");
            }
            ASSERT_EQ(raw.exec("INSERT INTO KUFPED (KU_PRE, KU_RED) VALUES (1, 7)"), "");
        }
        s.sink.clear();
        TestStation st{d.path()};
        st.KU.open();
        EXPECT_EQ(s.sink.titles(), c.title ? std::vector<std::string>{c.title} : std::vector<std::string>{});
        st.KU.KU_PRE = 1;
        st.KU.KU_RED = 7;
        EXPECT_TRUE(st.KU.fetch(KUFPED::KeyKUKPRED));
        st.KU.close();
        RawDb raw(d / "KUFPED.sqlite");
        // The nine keys and the program's own index, and no other.
        EXPECT_EQ(indexes(raw), 10);
        // Open again: nothing more to do.
        s.sink.clear();
        st.KU.open();
        EXPECT_TRUE(s.sink.shown.empty());
        st.KU.close();
    }
}

TEST_F(EngineOpening, AKeyThatCannotBeBuiltIsFatal) {
    makeBook(2);
    {
        RawDb raw(file());
        // Two records with one primary key value: the unique key can't be built.
        ASSERT_EQ(raw.exec("DROP INDEX \"KUFPED_KeyKUKPRED\"; UPDATE \"KUFPED\" SET \"KU_RED\" = 1"), "");
    }
    TestStation st{dir.path()};
    EXPECT_EQ(fatalTitle([&] { st.KU.open(); }), "Key was not built");
    EXPECT_EQ(s.sink.titles().front(), "Invalid Key");
    RawDb raw(file());
    EXPECT_EQ(raw.number("SELECT count(*) FROM \"KUFPED\""), 2); // the data are kept
}

// The message names SQLite's own reason for the statement that failed, not
// "not an error" read after a later statement.
TEST_F(EngineOpening, AFailedOpenShowsSQLitesMessageForTheFailingStatement) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& dir)> spoil;
        const char* title;
        const char* says;
        const char* serverSays; // nullptr: a file's fault the server has no form of
    };
    const Case cases[] = {
        {"a file cut short",
         [](const fs::path& dir) { fs::resize_file(dir / "KUFPED.sqlite", 8192); },
         "File Access Error", "database disk image is malformed (11)", nullptr},
        {"a unique key over records that repeat its value",
         [](const fs::path& dir) {
             RawDb raw(dir / "KUFPED.sqlite");
             ASSERT_EQ(raw.exec("DROP INDEX \"KUFPED_KeyKUKPRED\"; UPDATE \"KUFPED\" SET \"KU_RED\" = 1"), "");
         },
         "Key was not built", "UNIQUE constraint failed: KUFPED.KU_PRE, KUFPED.KU_RED (2067)",
         "could not create unique index \"KUFPED_KeyKUKPRED\" (23505)"},
        {"a read-only file with a transaction left to undo",
         [](const fs::path& dir) {
             // The file and its journal as a writer stopped half way leaves them.
             TempDir copy;
             {
                 RawDb raw(dir / "KUFPED.sqlite");
                 ASSERT_EQ(sqlite3_exec(raw.get(), "PRAGMA cache_size = 1; BEGIN; UPDATE KUFPED SET KU_BRJ = 'changed'",
                                        nullptr, nullptr, nullptr),
                           SQLITE_OK);
                 fs::copy_file(dir / "KUFPED.sqlite", copy / "KUFPED.sqlite");
                 fs::copy_file(dir / "KUFPED.sqlite-journal", copy / "KUFPED.sqlite-journal");
                 sqlite3_exec(raw.get(), "ROLLBACK", nullptr, nullptr, nullptr);
             }
             // Removed first: MinGW's copy_file does not overwrite.
             fs::remove(dir / "KUFPED.sqlite");
             fs::copy_file(copy / "KUFPED.sqlite", dir / "KUFPED.sqlite");
             fs::copy_file(copy / "KUFPED.sqlite-journal", dir / "KUFPED.sqlite-journal");
             fs::permissions(dir / "KUFPED.sqlite", fs::perms::owner_read | fs::perms::group_read);
         },
         "File Access Error", "attempt to write a readonly database (776)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        const bool server = onServer(d.path());
        if (server && !c.serverSays) continue;
        {
            TestStation st{d.path()};
            st.KU.open();
            Transaction t(st.KU);
            for (int red = 1; red <= 500; ++red) {
                fillKu(st.KU, 1, red, "F");
                ASSERT_TRUE(st.KU.insert());
            }
            ASSERT_TRUE(t.commit());
        }
        c.spoil(d.path());
        s.sink.clear();
        TestStation st{d.path()};
        EXPECT_EQ(fatalTitle([&] { st.KU.open(); }), c.title);
        const std::string text = s.sink.shown.empty() ? "" : s.sink.shown.back().text;
        EXPECT_NE(text.find(server ? c.serverSays : c.says), std::string::npos) << text;
        EXPECT_EQ(text.find("not an error"), std::string::npos) << text;
    }
}

// Another program holds the file locked: one lock recovery time (10 s) and
// one more try, then read-only, then the fatal message with SQLite's reason.
TEST_F(EngineOpening, AFileLockedByAnotherProgramCostsOneLockRecoveryTime) {
    if (onServer(dir.path())) GTEST_SKIP() << "no program locks a server's table as a whole; a record held is a case of the writes";
    makeBook(1);
    RawDb other(file());
    ASSERT_EQ(sqlite3_exec(other.get(), "BEGIN EXCLUSIVE; SELECT count(*) FROM KUFPED", nullptr, nullptr, nullptr), SQLITE_OK);
    TestStation st{dir.path()};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fatalTitle([&] { st.KU.open(); }), "File Access Error");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(s.sink.titles(), (std::vector<std::string>{"Access Denied", "File Access Error"}));
    EXPECT_NE(s.sink.shown.back().text.find("database is locked (5)"), std::string::npos) << s.sink.shown.back().text;
    // One wait of 10 s, not one per try: the bound is the second wait that must not come.
    EXPECT_LT(waited, std::chrono::seconds(19));
    sqlite3_exec(other.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

TEST_F(EngineOpening, StationsCreatingTheFileAtTheSameTimeAllOpenIt) {
    constexpr int kStations = 8;
    std::atomic<bool> go{false};
    std::atomic<int> added{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kStations; ++i) {
        threads.emplace_back([&, i] {
            TestStation st{dir.path()};
            while (!go) std::this_thread::yield();
            st.KU.open();
            fillKu(st.KU, 1, i + 1);
            if (st.KU.insert()) ++added;
        });
    }
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_TRUE(s.sink.shown.empty()) << s.sink.titles().front();
    EXPECT_EQ(added.load(), kStations);
}

TEST_F(EngineOpening, UsingAFileThatWasNotOpenedIsFatal) {
    TestStation st{dir.path()};
    EXPECT_EQ(fatalTitle([&] { st.KU.next(); }), "File Usage Error");
    EXPECT_EQ(s.sink.texts().back().rfind("Attempt to use file (KUFPED) before it was opened", 0), 0u);
    EXPECT_FALSE(hasFile(dir.path(), "KUFPED")); // not opened behind the window's back
    st.KU.open();
    st.KU.close();
    s.sink.clear();
    EXPECT_EQ(fatalTitle([&] { st.KU.insert(); }), "File Usage Error");
}

// Relations: A is parent of B, C is parent of B and of D.
class EngineRelations : public ::testing::Test {
protected:
    ScopedSink s;
    TempDir dir;
    CodeStation st{dir.path()};
    std::vector<Relation> rel{
        {"TESTA", "TESTB", "KeyTESTB", {{"COD", "COD"}}},
        {"TESTC", "TESTB", "KeyTESTB", {{"COD", "COD"}}},
        {"TESTC", "TESTD", "KeyTESTD", {{"COD", "COD"}}},
    };
    void SetUp() override { st.setRelations(&rel); }
    std::vector<int> counts() { return {st.A.openCount(), st.B.openCount(), st.C.openCount(), st.D.openCount()}; }
    std::vector<bool> physical() {
        return {st.A.isPhysicallyOpen(), st.B.isPhysicallyOpen(), st.C.isPhysicallyOpen(), st.D.isPhysicallyOpen()};
    }
};

TEST_F(EngineRelations, RelatedFilesAreCountedAndOpenedAtFirstUse) {
    EXPECT_EQ(st.related(st.B), (std::vector<FileInstance*>{&st.A, &st.C}));
    st.B.open();
    // Direct relations in both directions; D only through C, whose relations
    // are not yet added on this station.
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(physical(), (std::vector<bool>{false, true, false, false}));
    EXPECT_FALSE(hasFile(dir.path(), "TESTA"));

    st.A.set(0);
    EXPECT_FALSE(st.A.next()); // read: opened now, created empty
    EXPECT_EQ(physical(), (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(s.sink.shown.empty());

    st.B.close();
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(physical(), (std::vector<bool>{false, false, false, false}));

    // Reading D now is a window's mistake.
    EXPECT_THROW(st.D.next(), FatalError);
    EXPECT_EQ(s.sink.titles(), std::vector<std::string>{"File Usage Error"});
}

TEST_F(EngineRelations, CountingGoesOnThroughFilesWhoseRelationsAreAddedEachOnce) {
    st.C.open(); // adds C's relations: B and D
    EXPECT_EQ(counts(), (std::vector<int>{0, 1, 1, 1}));
    st.B.open(); // A and C directly, D through C; B's own relations add nothing twice
    EXPECT_EQ(counts(), (std::vector<int>{1, 2, 2, 2}));
    EXPECT_TRUE(st.relationsAdded(st.B));
    EXPECT_FALSE(st.relationsAdded(st.A));

    st.C.close(); // lowers what C's open raised
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_TRUE(st.C.isPhysicallyOpen());
    st.B.close();
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(physical(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(EngineRelations, CloseAllClosesWhatAWindowLeftOpen) {
    st.B.open();
    st.B.open();
    st.C.fetch(0);
    st.closeAll();
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(physical(), (std::vector<bool>{false, false, false, false}));
}

} // namespace
} // namespace tolvera::test
