// Faults found in a review of the storage engine, each kept as a test.
#include <gtest/gtest.h>

#include <csignal>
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
// transaction by itself; the writes after it must not then be stored one by
// one while the Transaction still looks open.
TEST_F(EngineReview, WritesAfterTheTransactionWasUndoneAreNotStoredOnTheirOwn) {
    st.A.open();
    {
        Transaction t(st.A);
        ASSERT_TRUE(t.active());
        for (int c = 1; c <= 3000; ++c) add(st.A, st.A, c, "name " + std::to_string(c) + " with some length to it");
        ASSERT_TRUE(t.commit());
    }
    const auto before = RawDb(dir / "TESTA.sqlite").text("SELECT count(*), sum(length(NAM)) FROM TESTA");

    Transaction t(st.A);
    ASSERT_TRUE(t.active());
    st.A.set(TA::layout().primaryKey());
    bool failed = false;
    {
        // Room for the rollback journal of a few pages only.
        FileSizeLimit limit(16 * 1024);
        for (int i = 0; i < 3000 && !failed; ++i) {
            ASSERT_TRUE(st.A.next());
            st.A.NAM = "changed";
            failed = !st.A.update();
        }
    }
    ASSERT_TRUE(failed);
    s.sink.clear();
    // The caller goes on as if only that record had failed.
    ASSERT_TRUE(st.A.next());
    st.A.NAM = "after the failure";
    EXPECT_FALSE(st.A.update());
    st.A.clear();
    st.A.COD = 99999;
    EXPECT_FALSE(st.A.insert());
    EXPECT_FALSE(t.commit());
    EXPECT_EQ(s.sink.titles(), (std::vector<std::string>{"Transaction cancelled", "Record Insert Error", "Record was not updated"}));
    EXPECT_EQ(RawDb(dir / "TESTA.sqlite").text("SELECT count(*), sum(length(NAM)) FROM TESTA"), before);
    EXPECT_EQ(RawDb(dir / "TESTA.sqlite").text("SELECT count(*) FROM TESTA WHERE NAM <> '' AND NAM NOT LIKE 'name %'"), "0\n");
}
#endif

} // namespace
} // namespace tolvera::test

