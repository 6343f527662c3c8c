// The three KUF processing lists and their "Zbir".
#include <gtest/gtest.h>

#include <vector>

#include "processing/books_fixture.h"
#include "processing/kuf_processing.h"

namespace tolvera {
namespace {

using test::a;
using test::d;

// Seeds nine KUF records for three companies and checks which of them each list takes for company
// 2 in March 2010, in what order and with what totals. The lists go by KU_DAO, so some records
// carry a KU_DAD on the other side of the period's edge. Amounts are different powers of ten, so a
// sum shows which records went into it. The tests walk a list with forEachKufListed and compare it
// with what zbir adds up over the same period; the last fixture test adds records of its own under
// company 6, away from the seeded ones.
class KufProcessing : public test::BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        struct In {
            int pre, red, vrs;
            Date dao, dad;
            const char* amount;
        } in[] = {
            {1, 1, 1, d(10, 3, 2010), d(10, 3, 2010), "500.00"},
            {2, 1, 1, d(1, 3, 2010), d(20, 2, 2010), "0.01"},   // processed on the first day
            {2, 2, 2, d(31, 3, 2010), d(31, 3, 2010), "0.10"},  // import, last day
            {2, 3, 0, d(15, 3, 2010), d(15, 3, 2010), "1.00"},  // neither kind
            {2, 4, 1, d(1, 4, 2010), d(15, 3, 2010), "10.00"},  // invoice in the period, processed after
            {2, 5, 2, d(28, 2, 2010), d(1, 3, 2010), "100.00"}, // processed before
            {2, 8, 2, d(15, 3, 2010), d(15, 3, 2010), "1000.00"},
            {2, 6, 1, d(15, 3, 2010), d(1, 1, 2010), "10000.00"},
            {3, 1, 2, d(1, 3, 2010), d(1, 3, 2010), "700.00"},
        };
        for (const In& r : in)
            kuf(r.pre, r.red, [&](KUFPED& k) {
                k.KU_VRS = static_cast<std::uint8_t>(r.vrs);
                k.KU_DAO = r.dao;
                k.KU_DAD = r.dad;
                // Receipt follows the invoice date, so a list that went by either of them would
                // wrongly take ordinal 4 and lose ordinal 6.
                k.KU_DAP = r.dad;
                Decimal v = a(r.amount);
                k.KU_INP = v;
                // Each column is one cent above the one before it, so a total taken from the
                // neighbouring column is off by one cent per row.
                k.KU_IZN = v + a("0.01");
                k.KU_IZP = v + a("0.02");
                k.KU_IUP = v + a("0.03");
                k.KU_UPO = v + a("0.04");
                k.KU_UPN = v + a("0.05");
            });
    }
    const Period march{2, d(1, 3, 2010), d(31, 3, 2010)};
};

TEST_F(KufProcessing, EachListShowsItsRecordsByProcessingDateThenOrdinal) {
    struct Row {
        KufList list;
        std::vector<int> reds;
        const char* sum; // of KU_INP over exactly these rows
    } rows[] = {
        {KufList::All, {1, 3, 6, 8, 2}, "11001.11"},
        {KufList::Domestic, {1, 6}, "10000.01"},
        {KufList::Import, {8, 2}, "1000.10"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(procedureName(r.list));
        std::vector<int> reds;
        KufSums shown;
        forEachKufListed(st, march, r.list, [&](const KUFPED& k) {
            EXPECT_TRUE(kufListed(k, march, r.list));
            reds.push_back(k.KU_RED);
            shown.add(k);
            return true;
        });
        EXPECT_EQ(reds, r.reds);

        KufTotalsResult t = zbir(st, march, r.list);
        ASSERT_TRUE(t.ok()) << t.refusal;
        EXPECT_EQ(t.rows, static_cast<std::int64_t>(r.reds.size()));
        // The row count in cents, which is how far each column's total lies above the previous
        // one. For All, five rows make 0.05, so W1_UPN is 11001.11 + 5 * 0.05 = 11001.36.
        const Decimal n = Decimal::fromCents(static_cast<std::int64_t>(r.reds.size()));
        EXPECT_EQ(t.totals.W1_INP, a(r.sum));
        EXPECT_EQ(t.totals.W1_IZN, a(r.sum) + n);
        EXPECT_EQ(t.totals.W1_IZP, a(r.sum) + n + n);
        EXPECT_EQ(t.totals.W1_IUP, a(r.sum) + n + n + n);
        EXPECT_EQ(t.totals.W1_UPO, a(r.sum) + n + n + n + n);
        EXPECT_EQ(t.totals.W1_UPN, a(r.sum) + n + n + n + n + n);
        EXPECT_EQ(kufTotalsFrom(shown, t.rows).totals.W1_UPN, t.totals.W1_UPN) << "the totals cover the rows shown";
    }
}

// A second run starts from zero again and doesn't add to the first one's totals.
TEST_F(KufProcessing, ZbirTwiceGivesTheSameTotals) {
    KufTotalsResult first = zbir(st, march, KufList::All);
    KufTotalsResult second = zbir(st, march, KufList::All);
    EXPECT_EQ(first.totals.W1_INP, second.totals.W1_INP);
    EXPECT_EQ(first.totals.W1_UPN, second.totals.W1_UPN);
    EXPECT_EQ(first.rows, second.rows);
}

TEST_F(KufProcessing, ZbirRunsUpRecordByRecord) {
    std::vector<Decimal> seen;
    // The callback gets the running sums after each record: ordinal 8 brings 1000.00, then ordinal
    // 2 adds 0.10.
    KufTotalsResult t = zbir(st, march, KufList::Import, [&](const KufSums& s) { seen.push_back(s.INP); });
    EXPECT_EQ(seen, (std::vector<Decimal>{a("1000.00"), a("1000.10")}));
    EXPECT_EQ(t.totals.W1_INP, seen.back());
}

TEST_F(KufProcessing, EmptySelectionLeavesTotalsAtZero) {
    for (KufList l : {KufList::All, KufList::Domestic, KufList::Import}) {
        // No seeded record is processed in June. That is a valid result with zero totals, not a
        // refusal.
        KufTotalsResult t = zbir(st, {2, d(1, 6, 2010), d(30, 6, 2010)}, l);
        EXPECT_TRUE(t.ok());
        EXPECT_EQ(t.rows, 0);
        EXPECT_TRUE(t.totals.W1_INP.isZero());
        EXPECT_TRUE(t.totals.W1_UPN.isZero());
    }
}

TEST_F(KufProcessing, TotalBeyondItsWidthIsRefused) {
    // Each amount fits by itself; only the sum, 1000000000.00, is too wide. The refusal has to
    // name the total that overflowed.
    kuf(6, 1, [](KUFPED& k) { k.KU_DAO = d(2, 3, 2010); k.KU_UPO = a("999999999.99"); });
    kuf(6, 2, [](KUFPED& k) { k.KU_DAO = d(3, 3, 2010); k.KU_UPO = a("0.01"); });
    KufTotalsResult t = zbir(st, {6, d(1, 3, 2010), d(31, 3, 2010)}, KufList::All);
    EXPECT_FALSE(t.ok());
    EXPECT_NE(t.refusal.find("Ulazni porez koji se može odbiti"), std::string::npos) << t.refusal;
}

TEST(KufLists, NamesAndTabs) {
    EXPECT_STREQ(procedureName(KufList::Domestic), "ObradaKUFPED1");
    EXPECT_STREQ(tabText(KufList::Domestic), "Domaća roba");
    EXPECT_STREQ(tabText(KufList::Import), "Uvoz");
}

} // namespace
} // namespace tolvera
