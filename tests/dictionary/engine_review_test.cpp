// Faults found in a review of the storage engine, each kept as a test.
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "dictionary/record_access.h"
#include "dictionary/sqlite_db.h"
#include "engine_support.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

class EngineReview : public ::testing::Test {
protected:
    ScopedSink s;
    TempDir dir;
    CodeStation st{dir.path()};
    void add(FileInstance& f, CODEREC& r, int code, std::string_view name = "") {
        f.clear();
        r.COD = code;
        r.NAM = name;
        ASSERT_TRUE(f.insert());
    }
    std::vector<int> codes(FileInstance& f, CODEREC& r) {
        std::vector<int> v;
        f.set(f.layout().primaryKey());
        while (f.next()) v.push_back(r.COD);
        return v;
    }
};

#ifndef _WIN32
// Makes writes past `bytes` of any file fail (EFBIG) for the life of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        prevHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &prev_);
        rlimit r = prev_;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &prev_);
        std::signal(SIGXFSZ, prevHandler_);
    }

private:
    rlimit prev_{};
    void (*prevHandler_)(int) = nullptr;
};

// A write that fails with an I/O error makes SQLite undo the whole open
// transaction by itself (the server, when it loses the connection); the
// writes after it must not then be stored one by one while the Transaction
// still looks open.
TEST_F(EngineReview, WritesAfterTheTransactionWasUndoneAreNotStoredOnTheirOwn) {
    st.A.open();
    {
        Transaction t(st.A);
        ASSERT_TRUE(t.active());
        for (int c = 1; c <= 3000; ++c) add(st.A, st.A, c, "name " + std::to_string(c) + " with some length to it");
        ASSERT_TRUE(t.commit());
    }
    const std::string count = "SELECT count(*), sum(length(\"NAM\")) FROM \"TESTA\"";
    const auto before = RawDb(dir / "TESTA.sqlite").text(count);
    const bool server = onServer(dir.path());
    // The server ends the connection that holds the table's changes, as
    // when the network goes away.
    auto cut = [&] {
        RawDb(dir / "TESTA.sqlite")
            .exec("SELECT pg_terminate_backend(pid, 5000) FROM pg_locks WHERE relation = to_regclass('\"TESTA\"') "
                  "AND pid <> pg_backend_pid()");
    };

    Transaction t(st.A);
    ASSERT_TRUE(t.active());
    st.A.set(TA::layout().primaryKey());
    bool failed = false;
    {
        // Room for the rollback journal of a few pages only.
        std::optional<FileSizeLimit> limit;
        if (!server) limit.emplace(16 * 1024);
        for (int i = 0; i < 3000 && !failed; ++i) {
            ASSERT_TRUE(st.A.next());
            if (server && i == 1500) cut();
            st.A.NAM = "changed";
            failed = !st.A.update();
        }
    }
    ASSERT_TRUE(failed);
    s.sink.clear();
    // The caller goes on as if only that record had failed (on the server
    // the walk reads no more either: its connection is gone).
    const bool walked = st.A.next();
    if (!server) {
        ASSERT_TRUE(walked);
    }
    st.A.NAM = "after the failure";
    EXPECT_FALSE(st.A.update());
    st.A.clear();
    st.A.COD = 99999;
    EXPECT_FALSE(st.A.insert());
    EXPECT_FALSE(t.commit());
    EXPECT_EQ(s.sink.titles(), (std::vector<std::string>{"Transaction cancelled", "Record Insert Error", "Record was not updated"}));
    EXPECT_EQ(RawDb(dir / "TESTA.sqlite").text(count), before);
    EXPECT_EQ(RawDb(dir / "TESTA.sqlite").text("SELECT count(*) FROM \"TESTA\" WHERE \"NAM\" <> '' AND \"NAM\" NOT LIKE 'name %'"), "0\n");
}
#else
TEST_F(EngineReview, WritesAfterTheTransactionWasUndoneAreNotStoredOnTheirOwn) {
    GTEST_SKIP() << "makes writes fail by a limit on the size of files (setrlimit), which Windows has not";
}
#endif

// Another station creates the file's table while this one is looking at the
// new, empty file: the table appears between two looks at the schema.
struct CreateInBetween {
    static inline fs::path file;
    static inline bool done = false;
    static int trace(unsigned, void*, void*, void* x) {
        std::string_view sqlText(static_cast<const char*>(x));
        if (done || sqlText.find("count(*) FROM sqlite_schema") == std::string_view::npos) return 0;
        done = true;
        sqlite3* other = nullptr;
        sqlite3_open_v2(file.string().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
        sql::registerCollation(other);
        sqlite3_busy_timeout(other, 200);
        sql::LayoutSql q(KUFPED::layout());
        std::string ddl = "BEGIN IMMEDIATE; " + q.createTable() + ";";
        for (const auto& [name, index] : q.createIndexes()) ddl += index + ";";
        if (sql::exec(other, (ddl + "COMMIT;").c_str()) != SQLITE_OK) sql::exec(other, "ROLLBACK");
        sqlite3_close_v2(other);
        return 0;
    }
    static int onOpen(sqlite3* db, const char**, const sqlite3_api_routines*) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, trace, nullptr);
        return SQLITE_OK;
    }
};

TEST_F(EngineReview, ATableCreatedByAnotherStationMeanwhileIsNoInvalidFile) {
    if (onServer(dir.path())) GTEST_SKIP() << "looks between two reads of a SQLite schema; the server's stations create a table under one lock";
    const fs::path p = dir / "KUFPED.sqlite";
    std::fclose(std::fopen(p.string().c_str(), "wb")); // empty, as a station that has just begun creating it leaves it
    ASSERT_TRUE(fs::exists(p));
    CreateInBetween::file = p;
    CreateInBetween::done = false;
    using Init = void (*)();
    sqlite3_auto_extension(reinterpret_cast<Init>(&CreateInBetween::onOpen));
    TestStation t{dir.path()};
    std::string fatal;
    try {
        t.KU.open();
    } catch (const FatalError& e) {
        fatal = e.text;
    }
    sqlite3_cancel_auto_extension(reinterpret_cast<Init>(&CreateInBetween::onOpen));
    EXPECT_TRUE(CreateInBetween::done);
    EXPECT_EQ(fatal, "");
    EXPECT_TRUE(s.sink.shown.empty()) << s.sink.texts().front();
    fillKu(t.KU, 1, 1);
    EXPECT_TRUE(t.KU.insert());
}

} // namespace
} // namespace tolvera::test

