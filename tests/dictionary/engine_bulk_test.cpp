// Filling a file in one transaction with its keys built at the commit
// (deferKeys, as an import into an empty file does): the file ends as if
// every record had gone in with its keys, and a transaction that is not
// committed leaves it with its keys and without the records.
#include <gtest/gtest.h>

#include <vector>

#include "engine_support.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

// The table and its indexes as the file or the server describes them.
std::string schema(const fs::path& file) {
    RawDb raw(file);
    if (raw.onServer())
        return raw.text("SELECT column_name, data_type, generation_expression FROM information_schema.columns WHERE table_schema = "
                        "current_schema() ORDER BY ordinal_position") +
               raw.text("SELECT indexname, replace(indexdef, current_schema() || '.', '') FROM pg_indexes WHERE schemaname = "
                        "current_schema() ORDER BY indexname");
    return raw.text("SELECT type, name, sql FROM sqlite_schema WHERE name NOT LIKE 'sqlite%' ORDER BY name");
}

void fill(File<KUFPED>& f, int records, int firstCompany = 1) {
    for (int i = 0; i < records; ++i) {
        fillKu(f, firstCompany + i % 4, 1000 - i, "Račun " + std::to_string((i * 7919) % 500), 1 + (i * 31) % 97);
        f.KU_RAJ = i % 3;
        f.KU_DAD = Date::fromDayNumber(734563 + (i * 13) % 365);
        f.KU_DAO = f.KU_DAD;
        f.KU_DAP = Date::fromDayNumber(f.KU_DAD.dayNumber() + i % 20);
        ASSERT_TRUE(f.insert());
    }
}

// Every key order of the file as the rows it gives.
std::vector<std::vector<std::int64_t>> orders(File<KUFPED>& f) {
    std::vector<std::vector<std::int64_t>> v;
    for (int k = 0; k < KUFPED::layout().orders(); ++k) {
        v.emplace_back();
        f.set(k);
        while (f.next()) v.back().push_back(f.currentRow());
    }
    return v;
}

TEST(EngineBulk, KeysBuiltAtTheCommitAreTheKeysOfRecordByRecord) {
    ScopedSink s;
    TempDir plain, bulk;
    TestStation a{plain.path()}, b{bulk.path()};
    a.KU.open();
    b.KU.open();
    {
        Transaction t(a.KU);
        fill(a.KU, 600);
        ASSERT_TRUE(t.commit());
    }
    {
        Transaction t(b.KU);
        ASSERT_TRUE(b.KU.deferKeys());
        fill(b.KU, 600);
        // Duplicates are still found: the primary key stays.
        fillKu(b.KU, 1, 1000);
        int dup = -1;
        EXPECT_FALSE(b.KU.insertUnlessDuplicate(dup));
        EXPECT_EQ(dup, KUFPED::KeyKUKPRED.index);
        ASSERT_TRUE(t.commit());
    }
    EXPECT_EQ(schema(bulk / "KUFPED.sqlite"), schema(plain / "KUFPED.sqlite"));
    EXPECT_EQ(orders(b.KU), orders(a.KU));
    if (!onServer(bulk.path())) {
        EXPECT_EQ(RawDb(bulk / "KUFPED.sqlite").text("PRAGMA integrity_check"), "ok\n");
    }
    EXPECT_TRUE(s.sink.shown.empty());
    // Opened again, the file's structure is the layout's: nothing to say.
    b.KU.close();
    b.KU.open();
    EXPECT_TRUE(s.sink.shown.empty());
}

TEST(EngineBulk, ATransactionNotCommittedKeepsTheKeys) {
    ScopedSink s;
    TempDir dir;
    TestStation st{dir.path()};
    st.KU.open();
    fill(st.KU, 5);
    const std::string before = schema(dir / "KUFPED.sqlite");
    {
        Transaction t(st.KU);
        ASSERT_TRUE(st.KU.deferKeys());
        fill(st.KU, 50, 10);
    } // rolled back
    EXPECT_EQ(schema(dir / "KUFPED.sqlite"), before);
    EXPECT_EQ(st.KU.records(), 5);
    st.KU.set(KUFPED::KeyKUKDOBAV);
    int n = 0;
    while (st.KU.next()) ++n;
    EXPECT_EQ(n, 5);
    EXPECT_TRUE(s.sink.shown.empty());
}

} // namespace
} // namespace tolvera::test
