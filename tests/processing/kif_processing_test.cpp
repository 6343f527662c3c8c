// The KIF processing list: which invoices, in which order, and its totals.
#include <gtest/gtest.h>

#include <vector>

#include "processing/books_fixture.h"
#include "processing/kif_processing.h"

namespace tolvera {
namespace {

using test::a;
using test::d;

// Surrounds the March invoices of company 2 with near misses: the days just outside the period, a
// record without a date, and the same days in two other companies.
class KifProcessing : public test::BooksFixture {
protected:
    // Company 2 in March 2010, its neighbours 1 and 3 in the same days.
    void SetUp() override {
        BooksFixture::SetUp();
        struct In {
            int pre, red;
            Date dad;
            const char* amount;
        } in[] = {
            {1, 1, d(15, 3, 2010), "1000.00"},
            {2, 1, d(28, 2, 2010), "1.00"},
            {2, 2, d(1, 3, 2010), "0.10"},   // first day
            {2, 9, d(15, 3, 2010), "0.20"},
            {2, 4, d(15, 3, 2010), "0.30"},  // same day, lower ordinal: listed first
            {2, 5, d(31, 3, 2010), "12345678.91"}, // last day
            {2, 6, d(1, 4, 2010), "7.00"},
            {2, 7, Date{}, "8.00"},
            {3, 1, d(1, 3, 2010), "2000.00"},
        };
        // An amount that should not be listed is unlike the others, so if it slipped into a total
        // the difference would show which record it was.
        for (const In& r : in)
            kif(r.pre, r.red, [&](KIFPED& k) {
                k.KI_DAD = r.dad;
                Decimal v = a(r.amount);
                k.KI_IZN = v;
                // Each column is shifted by its own whole number, so two columns that were swapped
                // or added twice cannot give the expected totals.
                k.KI_IZP = v + a("1.00");
                k.KI_IZI = v + a("2.00");
                k.KI_OSP = v + a("3.00");
                k.KI_OSN = v + a("4.00");
                k.KI_IPO = v + a("5.00");
                k.KI_IPN = v + a("6.00");
                k.KI_IPD = v + a("7.00");
                k.KI_IFB = v + a("8.00");
                k.KI_IRS = v + a("9.00");
                k.KI_IDB = v + a("10.00");
            });
    }
    const Period march{2, d(1, 3, 2010), d(31, 3, 2010)};

    // Collects the ordinals in the order visited and returns true throughout, so the walk reaches
    // the end.
    std::vector<int> listed(const Period& p) {
        std::vector<int> reds;
        forEachKifListed(st, p, [&](const KIFPED& r) {
            // The walk and the single-record test kifListed() must agree on every record visited.
            // Records wrongly skipped are not seen here; the expected lists catch those.
            EXPECT_TRUE(kifListed(r, p));
            reds.push_back(r.KI_RED);
            return true;
        });
        return reds;
    }
};

TEST_F(KifProcessing, ListsTheCompanysInvoicesOfThePeriodByDateThenOrdinal) {
    // Both ends of the period belong to it: ordinal 2 is on 1 March and 5 on 31 March. Ordinal 7
    // has an empty date and is not listed.
    EXPECT_EQ(listed(march), (std::vector<int>{2, 4, 9, 5}));
    // A period of one day is valid and keeps the order by ordinal.
    EXPECT_EQ(listed({2, d(15, 3, 2010), d(15, 3, 2010)}), (std::vector<int>{4, 9}));
    EXPECT_EQ(listed({2, d(1, 5, 2010), d(31, 5, 2010)}), std::vector<int>{});
    EXPECT_EQ(listed({2, d(31, 3, 2010), d(1, 3, 2010)}), std::vector<int>{}) << "end before start";
    EXPECT_EQ(listed({4, d(1, 3, 2010), d(31, 3, 2010)}), std::vector<int>{});
}

TEST_F(KifProcessing, TotalsAreTheExactSumsOfTheListedRows) {
    KifTotalsResult t = kifTotals(st, march);
    ASSERT_TRUE(t.ok()) << t.refusal;
    EXPECT_EQ(t.rows, 4);
    // 0.10 + 0.20 + 0.30 + 12345678.91, plus 4 x the column's offset
    const Decimal base = a("12345679.51");
    EXPECT_EQ(t.totals.W1_IZN, base);
    // Four rows are listed, so an offset of 1.00 in each adds 4.00 to the total, and the 10.00 of
    // the last column adds 40.00.
    EXPECT_EQ(t.totals.W1_IZP, base + a("4.00"));
    EXPECT_EQ(t.totals.W1_IZI, base + a("8.00"));
    EXPECT_EQ(t.totals.W1_OSP, base + a("12.00"));
    EXPECT_EQ(t.totals.W1_OSN, base + a("16.00"));
    EXPECT_EQ(t.totals.W1_IPO, base + a("20.00"));
    EXPECT_EQ(t.totals.W1_IPN, base + a("24.00"));
    EXPECT_EQ(t.totals.W1_IPD, base + a("28.00"));
    EXPECT_EQ(t.totals.W1_IFB, base + a("32.00"));
    EXPECT_EQ(t.totals.W1_IRS, base + a("36.00"));
    EXPECT_EQ(t.totals.W1_IDB, base + a("40.00"));

    // The same as adding up what the list shows.
    KifSums shown;
    forEachKifListed(st, march, [&](const KIFPED& r) { shown.add(r); return true; });
    // The totals can be made from sums gathered elsewhere. The last column stands for the rest, as
    // it has the largest offset.
    EXPECT_EQ(kifTotalsFrom(shown, 4).totals.W1_IDB, t.totals.W1_IDB);
}

TEST_F(KifProcessing, EmptySelectionHasZeroTotals) {
    KifTotalsResult t = kifTotals(st, {2, d(1, 5, 2010), d(31, 5, 2010)});
    ASSERT_TRUE(t.ok());
    // No rows is a valid result and not a refusal, so ok() holds and the totals are plain zeros.
    EXPECT_EQ(t.rows, 0);
    EXPECT_TRUE(t.totals.W1_IZN.isZero());
    EXPECT_TRUE(t.totals.W1_IDB.isZero());
}

TEST_F(KifProcessing, TotalBeyondItsWidthIsRefused) {
    // KI_OSP holds 11 digits and so does its total; KI_IZN 13 and 13.
    kif(5, 1, [](KIFPED& k) { k.KI_DAD = d(2, 3, 2010); k.KI_OSP = a("999999999.99"); k.KI_IZN = a("99999999999.99"); });
    // 999999999.99 + 0.01 = 1000000000.00 needs twelve digits. KI_IZN is at its largest value too,
    // but gets nothing added and still fits, so only KI_OSP can cause the refusal.
    kif(5, 2, [](KIFPED& k) { k.KI_DAD = d(3, 3, 2010); k.KI_OSP = a("0.01"); });
    KifTotalsResult t = kifTotals(st, {5, d(1, 3, 2010), d(31, 3, 2010)});
    EXPECT_FALSE(t.ok());
    // The message must name the column and give the sum that did not fit, so the user can find the
    // cause.
    EXPECT_NE(t.refusal.find("Iznos fakt-ostalo oslobođ."), std::string::npos) << t.refusal;
    EXPECT_NE(t.refusal.find("1000000000.00"), std::string::npos) << t.refusal;
    // KI_IZN would have fitted, yet its total stays zero as well: one refused column withholds
    // them all.
    EXPECT_TRUE(t.totals.W1_IZN.isZero()) << "no total shown when one is refused";
}

} // namespace
} // namespace tolvera
