// Every read in key order seeks its own index and needs no sorting: checked
// with SQLite's query plans on the KUFPED table, and with the server's.
#include <gtest/gtest.h>

#include "engine_support.h"

#if TOLVERA_HAS_SERVER
#include "dictionary/server_db.h"
#endif

namespace tolvera::test {
namespace {

#if TOLVERA_HAS_SERVER
// The server's plan of every walk the engine makes of every key: its index,
// and no sort. The table is small, so the planner is told to take what
// else it would take only on a large one (no scan of the whole table, no
// sort); a walk whose order its index can't give is still sorted then.
void serverPlans(RawDb& raw) {
    const Layout& l = KUFPED::layout();
    pg::ServerSql q(l);
    ASSERT_EQ(raw.exec("SET enable_seqscan = off; SET enable_sort = off; SET enable_bitmapscan = off; "
                       "SET plan_cache_mode = force_generic_plan"),
              "");
    int prepared = 0;
    for (int k = 0; k < static_cast<int>(l.keys.size()); ++k) {
        const KeyDesc& key = l.keys[static_cast<std::size_t>(k)];
        const int n = static_cast<int>(key.components.size());
        const bool unique = key.primary;
        for (int eq = 0; eq <= n; ++eq) {
            struct Form {
                const char* op;
                bool desc;
            };
            for (Form f : {Form{"", false}, Form{"", true}, Form{">", false}, Form{">=", false}, Form{"<", false}, Form{"<=", false}}) {
                const bool compare = *f.op != 0;
                const std::string sqlText = q.walk(k, eq, compare ? n : eq, compare && !unique, f.op, f.desc, -1);
                int params = 0;
                for (std::size_t p = sqlText.find('$'); p != std::string::npos; p = sqlText.find('$', p + 1))
                    params = std::max(params, std::atoi(sqlText.c_str() + p + 1));
                std::string args;
                for (int i = 0; i < params; ++i) args += std::string(i ? ", " : "") + "'1'";
                const std::string name = "w" + std::to_string(++prepared);
                ASSERT_EQ(raw.exec("PREPARE " + name + " AS " + sqlText), "") << sqlText;
                const std::string plan = raw.text("EXPLAIN EXECUTE " + name + "(" + args + ")");
                SCOPED_TRACE(sqlText + "\n" + plan);
                if (eq < n) {
                    EXPECT_NE(plan.find("\"KUFPED_" + key.name + "\""), std::string::npos);
                } else {
                    EXPECT_NE(plan.find("Index"), std::string::npos);
                }
                EXPECT_EQ(plan.find("Sort"), std::string::npos);
                EXPECT_EQ(plan.find("Seq Scan"), std::string::npos);
            }
        }
    }
}
#endif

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
#if TOLVERA_HAS_SERVER
    if (raw.onServer()) return serverPlans(raw);
#endif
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
