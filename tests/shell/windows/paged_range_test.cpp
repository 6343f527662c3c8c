// A list limited to the records whose key begins with one value (one
// company's records of a book): its pages, moves and ends stay inside.
#include <gtest/gtest.h>

#include "dictionary/station.h"
#include "shell/windows/paged_model.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

TEST(PagedRange, PagesMovesAndEndsStayInsideTheRange) {
    TempDir dir;
    Station st(dir.path());
    st.KU.open();
    for (int company : {1, 2, 3})
        for (int red = 1; red <= (company == 2 ? 10 : 4); ++red) {
            st.KU.clear();
            st.KU.KU_PRE = company;
            st.KU.KU_RED = red * 10;
            ASSERT_TRUE(st.KU.insert());
        }
    kit::PagedModel m(st.KU, {{"Redni broj", KUFPED::layout().fieldIndex("KU_RED"), Picture::parse("N_8"), true}});
    m.setKey(KUFPED::KeyKUKPRED.index);
    m.setPageSize(3);
    auto rows = [&] {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r) out << m.index(r, 0).data().toString();
        return out;
    };
    st.KU.clear();
    st.KU.KU_PRE = 2;
    m.setRange(1);
    m.first();
    EXPECT_EQ(rows(), QStringList({"10", "20", "30"}));
    EXPECT_TRUE(m.atStart());
    EXPECT_FALSE(m.atEnd());
    EXPECT_EQ(m.scrollBy(-1), 0); // company 1's records are not above
    EXPECT_EQ(m.scrollBy(20), 7);
    EXPECT_EQ(rows(), QStringList({"80", "90", "100"}));
    EXPECT_TRUE(m.atEnd());
    m.last();
    EXPECT_EQ(rows(), QStringList({"80", "90", "100"}));
    EXPECT_EQ(m.scrollBy(-3), 3);
    EXPECT_EQ(rows(), QStringList({"50", "60", "70"}));
    m.reload();
    EXPECT_EQ(rows(), QStringList({"50", "60", "70"}));
    // Located beyond the range's last record: its last page.
    st.KU.clear();
    st.KU.KU_PRE = 2;
    st.KU.KU_RED = 1000;
    EXPECT_EQ(m.locate(2), 2);
    EXPECT_EQ(rows(), QStringList({"80", "90", "100"}));
    // A company without records: an empty list, at both ends.
    st.KU.clear();
    st.KU.KU_PRE = 7;
    m.setRange(1);
    m.last();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_TRUE(m.atStart() && m.atEnd());
    // Without a range, every company's.
    m.setRange(0);
    m.first();
    EXPECT_EQ(rows(), QStringList({"10", "20", "30"}));
    EXPECT_EQ(m.scrollBy(4), 4);
    EXPECT_EQ(rows(), QStringList({"10", "20", "30"})); // company 2's first three
}

} // namespace
} // namespace tolvera::test
