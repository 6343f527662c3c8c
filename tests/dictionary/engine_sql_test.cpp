// Every read in key order seeks its own index and needs no sorting: checked
// with SQLite's query plans on the KUFPED table.
#include <gtest/gtest.h>

#include "engine_support.h"

namespace tolvera::test {
namespace {

TEST(EngineSql, KeyOrderReadsSeekTheirIndex) {
    ScopedSink s;
    TempDir dir;
    {
        TestStation st{dir.path()};
        st.KU.open();
        Transaction t(st.KU);
        for (int i = 0; i < 300; ++i) {
            fillKu(st.KU, i % 3, i, "F" + std::to_string(i % 17), i % 11);
            st.KU.KU_RAJ = i % 5;
            ASSERT_TRUE(st.KU.insert());
        }
        ASSERT_TRUE(t.commit());
    }
    RawDb raw(dir / "KUFPED.sqlite");
    const Layout& l = KUFPED::layout();
    sql::LayoutSql q(l);
    using sql::Bound;
    for (int k = 0; k < static_cast<int>(l.keys.size()); ++k) {
        const int n = static_cast<int>(l.keys[static_cast<std::size_t>(k)].components.size());
        const std::string index = "INDEX KUFPED_" + l.keys[static_cast<std::size_t>(k)].name;
        for (int eq = 0; eq <= n; ++eq) {
            std::vector<std::pair<Bound, bool>> forms{{Bound::None, false}, {Bound::None, true}};
            for (Bound b : {Bound::Greater, Bound::GreaterEq, Bound::Less, Bound::LessEq}) forms.emplace_back(b, false);
            for (auto [b, desc] : forms) {
                const std::string sqlText = q.walk(k, eq, b, desc);
                const std::string plan = raw.text("EXPLAIN QUERY PLAN " + sqlText);
                SCOPED_TRACE(sqlText + "\n" + plan);
                // With every component equal the planner may take the unique
                // primary key instead, which finds at most one record anyway.
                if (eq < n) {
                    EXPECT_NE(plan.find(index), std::string::npos);
                } else {
                    EXPECT_NE(plan.find("USING INDEX"), std::string::npos);
                }
                EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos);
                if (eq > 0 || b != Bound::None) {
                    EXPECT_NE(plan.find("SEARCH"), std::string::npos);
                }
            }
        }
    }
}

} // namespace
} // namespace tolvera::test
