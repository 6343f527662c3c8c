// The printed books' pages as data: page header, column headings, the two
// lines of each row, page breaks and the totals band, against the values
// the fixture puts in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "processing/book_pages.h"
#include "processing/books_fixture.h"
#include "processing/kif_processing.h"
#include "processing/kuf_processing.h"
#include "support/page_lines.h"

namespace tolvera {
namespace {

using report::amountText;
using test::a;
using test::d;
using test::hasText;
using test::pageLines;

// The count is odd, so the ordinals split unevenly: 12 odd ones are domestic and 11 even ones are
// imports. The hand-worked totals below depend on it; another count means working them out again.
constexpr int kRows = 23; // more than one page holds

// Fills company 1 with matching KIF and KUF records for March 2010. Tests get pages through
// collect(), which keeps the result in c_, and then read them back as text lines.
class BookPagesTest : public test::BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        company(1, "Šumarija Žepče d.o.o.", "218000000001-DUGI-BROJ", "72230", "Žepče", "4218000000001");
        // The two numbers of a partner differ on purpose, so that a row shows which was taken: the
        // KIF book prints 200000000010, the KUF books 4200000000010.
        partner(10, "Čelik Ćehajić d.d.", "Zenica", "200000000010", "4200000000010");
        partner(11, "Đuro Šarić obrt", "Tuzla", "200000000011", "4200000000011");
        Transaction ki(st.KI), ku(st.KU);
        // Amounts are multiples of i, so a column's total is its factor times the sum of the
        // ordinals: 276 for all 23, 144 for the odd ones and 132 for the even ones.
        for (int i = 1; i <= kRows; ++i) {
            // Dates never go down as i rises, so order by date and then ordinal equals order by i:
            // 1 is on 1 March, 2 and 3 on 2 March, 23 on 12 March.
            const Date day = d(1 + i / 2, 3, 2010);
            const int partnerCode = i == 3 ? 99 : 10 + i % 2; // 99 has no record
            // Both kinds of record get the same ordinal, day and partner, so the rows of the KIF
            // and KUF books can be compared by position.
            kif(1, i, [&](KIFPED& k) {
                k.KI_BRJ = "F-" + std::to_string(i);
                k.KI_DAD = day;
                k.KI_KUP = partnerCode;
                // Row 1 replaces the regular 100.00, so the column's sum is 12345678901.23 plus
                // 100 times 275, not 276.
                k.KI_IZN = i == 1 ? a("12345678901.23") : Decimal::fromUnits(100 * i); // 13 digits
                k.KI_IZP = i == 2 ? a("-1234.56") : Decimal{};
                k.KI_OSN = Decimal::fromUnits(10 * i);
                k.KI_IPO = Decimal::fromCents(170 * i);
                k.KI_IDB = Decimal::fromCents(i);
                if (i == kRows) { // so that no two printed totals are alike, none of them 0
                    k.KI_IZI = a("3.01"), k.KI_OSP = a("4.02"), k.KI_IPN = a("5.03");
                    k.KI_IPD = a("6.04"), k.KI_IFB = a("7.05"), k.KI_IRS = a("8.06");
                }
            });
            kuf(1, i, [&](KUFPED& k) {
                // Odd ordinals become domestic rows and even ones imports. The first row of the
                // import book is therefore UF-2, yet it still prints the first ordinal entered,
                // 41.
                k.KU_VRS = static_cast<std::uint8_t>(i % 2 ? 1 : 2);
                k.KU_BRJ = "UF-" + std::to_string(i);
                // The books do not all select by the same date. With the three dates equal, each
                // book finds its rows in March and the tests here depend only on the kind.
                k.KU_DAD = k.KU_DAO = k.KU_DAP = day;
                k.KU_DOB = partnerCode;
                k.KU_INP = i == 1 ? a("-99999999999.99") : Decimal::fromUnits(50 * i);
                k.KU_IZN = Decimal::fromUnits(60 * i);
                k.KU_UPO = Decimal::fromCents(850 * i);
                // Ordinals 4, 8, 12, 16 and 20 carry customs, 60.00 together. All are even, so the
                // whole amount belongs to the import book.
                k.KU_ICA = i % 4 == 0 ? Decimal::fromUnits(i) : Decimal{};
                k.KU_PRV = i == 4 ? a("0.05") : Decimal{};
                if (i == kRows) // domestic
                    k.KU_IZP = a("1.11"), k.KU_IUP = a("2.22"), k.KU_UPN = a("3.33");
                // Ordinal 22 is the last import. Its amounts differ from each other and from those
                // of row 23, so a total printed in the wrong column or taken from the wrong kind
                // shows up.
                if (i == kRows - 1) { // import, with every cost
                    k.KU_IZP = a("0.40"), k.KU_IUP = a("0.50"), k.KU_UPN = a("0.60");
                    k.KU_PRZ1 = a("0.21"), k.KU_ZAT = a("0.31"), k.KU_OST = a("0.41"), k.KU_AKC = a("0.51");
                }
            });
        }
        // Outside the selection: April, and another company.
        kif(1, 100, [](KIFPED& k) { k.KI_DAD = d(1, 4, 2010); k.KI_IZN = a("7.00"); });
        // The amount of 7.00 would change the first KIF total if the company were ignored. It also
        // leaves company 2 with a KIF record but no KUF record, which the import test relies on.
        kif(2, 1, [](KIFPED& k) { k.KI_DAD = d(5, 3, 2010); k.KI_IZN = a("7.00"); });
        ASSERT_TRUE(ki.commit());
        ASSERT_TRUE(ku.commit());
    }

    // The first ordinal and first page are far from 1, so a book that counts from 1 instead of
    // from the numbers entered fails.
    static PrintoutSettings march(int company = 1) {
        PrintoutSettings s;
        s.period = {company, d(1, 3, 2010), d(31, 3, 2010)};
        s.firstOrdinal = 41;
        s.firstPage = 7;
        s.processingDate = d(1, 4, 2010);
        return s;
    }

    // The reference points at pages held by c_, which the next call overwrites. Finish with one
    // book before collecting another.
    const BookPages& collect(BookPrintout b, int company = 1) {
        c_ = collectBookPages(st, b, march(company));
        EXPECT_TRUE(c_.ok()) << c_.refusal;
        return static_cast<const BookPages&>(*c_.pages);
    }

    report::Collected c_;
};

// The value lines of every page in order: first the rows', two each, then
// the totals band's.
std::vector<std::string> valueLines(const BookPages& p) {
    std::vector<std::string> out;
    for (int i = 0; i < p.pageCount(); ++i) {
        // The second argument leaves out headings and labels, so the lines that remain hold only
        // values. Page borders disappear here, and callers see one continuous run of lines.
        auto lines = pageLines(p.page(i), true);
        out.insert(out.end(), lines.begin(), lines.end());
    }
    return out;
}

// p.lines() has one entry for each row, and a row prints two lines, so the first 2 * size lines
// are the rows. What follows is the totals band, cut off here.
std::vector<std::string> rowLines(const BookPages& p) {
    auto all = valueLines(p);
    all.resize(2 * p.lines().size());
    return all;
}

// The complement of rowLines(): it skips the two lines of each row and keeps the band. An empty
// book skips nothing.
std::vector<std::string> totalsLines(const BookPages& p) {
    auto all = valueLines(p);
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(2 * p.lines().size()), all.end());
}

TEST_F(BookPagesTest, KifPageHeaderAndColumnHeadings) {
    const BookPages& p = collect(BookPrintout::KIF);
    ASSERT_EQ(p.pageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        report::Page page = p.page(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(page.width, report::kA4Long) << "landscape";
        // The KIF header has room for 15 characters of the company's number, so
        // 218000000001-DUGI-BROJ is expected as 218000000001-DU.
        for (const char* t : {"Šumarija Žepče d.o.o.", "Žepče", "Poreski broj: 218000000001-DU",
                              "Knjiga izlaznih faktura", "Prodaje za priod od: 01.03.2010 do: 31.03.2010 godine",
                              "Datum obrade: 01.04.2010"})
            EXPECT_TRUE(hasText(page, t)) << t;
        EXPECT_TRUE(hasText(page, "Strana broj: " + std::to_string(7 + i)));
        // The number is checked twice: as printed text above and as the page's own field here.
        // Pages 0 and 1 must give 7 and 8.
        EXPECT_EQ(page.number, 7 + i);
        // Every column's number, and its heading lines.
        for (int n = 1; n <= 16; ++n) EXPECT_TRUE(hasText(page, std::to_string(n))) << n;
        for (const char* t : {"Redni", "broj", "izdavanja", "Naziv kupca", "broj kupca", "-naknade sa", "u vanposlovne",
                              "za izvozne", "osl.plaćanja PDV", "čun PDV kupcima", "obv.PDV - d.Brčko"})
            EXPECT_TRUE(hasText(page, t)) << t;
        EXPECT_FALSE(hasText(page, "Svi podaci")) << "the KIF book has no tag";
    }
}

// Checks the exact text of chosen rows first, then how the 23 rows are shared out between the
// pages.
TEST_F(BookPagesTest, KifRowsTakeTwoLinesAndBreakOverTwoPages) {
    const BookPages& p = collect(BookPrintout::KIF);
    const std::vector<std::string> rows = rowLines(p);
    ASSERT_EQ(rows.size(), 2u * kRows);
    // Line 1: ordinal, number, date, buyer, id, four invoice amounts; line 2 the seven others.
    EXPECT_EQ(rows[0], "41 | F-1 | 01.03.2010 | 11 | Đuro Šarić obrt Tuzla | 200000000011 | 12.345.678.901,23 | "
                       "0,00 | 0,00 | 0,00");
    // Row 1 has 10.00 for KI_OSN, 1.70 for KI_IPO and 0.01 for KI_IDB. The four fields between
    // them are set only in row 23, so they print as zeros and are not left blank.
    EXPECT_EQ(rows[1], "10,00 | 1,70 | 0,00 | 0,00 | 0,00 | 0,00 | 0,01");
    // Row 2 is dated 1 + 2 / 2 = 2 March and has the even partner, 10. It also holds the one
    // negative amount of the KIF book.
    EXPECT_EQ(rows[2], "42 | F-2 | 02.03.2010 | 10 | Čelik Ćehajić d.d. Zenica | 200000000010 | 200,00 | -1.234,56 | "
                       "0,00 | 0,00");
    // A buyer without a record: the code, and nothing for its name and number.
    EXPECT_EQ(rows[4], "43 | F-3 | 02.03.2010 | 99 | 300,00 | 0,00 | 0,00 | 0,00");
    // Index 44 is the first line of row 23, whose ordinal is 41 + 22 = 63.
    EXPECT_EQ(rows[2 * kRows - 2].substr(0, 11), "63 | F-23 |");

    // Each row ends with a rule; page 1 is full, page 2 has the rest and the totals.
    const int per = p.detailsPerPage();
    // Without this the book would fit on one page and the checks of the page break would prove
    // nothing. The capacity is asked of the book, so the test does not fix it to a number.
    EXPECT_LT(per, kRows);
    EXPECT_EQ(pageLines(p.page(0), true).size(), 2u * per);
    EXPECT_EQ(pageLines(p.page(1), true).size(), 2u * (kRows - per) + 2);
    // Page 1 uses the ordinals 41 to 40 + per, so numbering must go on with 41 + per on page 2 and
    // not start again.
    EXPECT_EQ(pageLines(p.page(1), true).front().substr(0, 3), std::to_string(41 + per) + " ");
    EXPECT_GE(p.page(0).lines.size(), static_cast<std::size_t>(per));
}

TEST_F(BookPagesTest, KifTotalsBandPrintsTheProcessingTotalsWithCommas) {
    const BookPages& p = collect(BookPrintout::KIF);
    // The processing list computes its totals through its own call. Comparing them with the book's
    // sums makes sure that list and printout agree for the same period.
    KifTotalsResult t = kifTotals(st, march().period);
    ASSERT_TRUE(t.ok());
    const KifTotals& k = t.totals;
    // The order is that of the printed columns, four on the first line and seven on the second,
    // and p.sums() must follow it.
    const Decimal expected[] = {k.W1_IZN, k.W1_IZP, k.W1_IZI, k.W1_OSP, k.W1_OSN, k.W1_IPO,
                                k.W1_IPN, k.W1_IPD, k.W1_IFB, k.W1_IRS, k.W1_IDB};
    for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(p.sums()[i], expected[i]) << i;
    // The ordinals add up to 23 * 24 / 2 = 276. Ordinal 1 has its own amount, which leaves 275 *
    // 100 = 27500 to add, giving 12345706401.23.
    EXPECT_EQ(k.W1_IZN, a("12345678901.23") + Decimal::fromUnits(100 * (kRows * (kRows + 1) / 2 - 1)));

    report::Page last = p.page(p.pageCount() - 1);
    // On the second line KI_OSN is 276 * 10.00 = 2760.00, KI_IPO 276 * 1.70 = 469.20 and KI_IDB
    // 276 * 0.01 = 2.76. The others come from row 23 alone.
    EXPECT_EQ(totalsLines(p), (std::vector<std::string>{"12,345,706,401.23 | -1,234.56 | 3.01 | 4.02",
                                                         "2,760.00 | 469.20 | 5.03 | 6.04 | 7.05 | 8.06 | 2.76"}));
    EXPECT_EQ(amountText(k.W1_IZN, true), "12,345,706,401.23");
    EXPECT_TRUE(hasText(last, "Ukupno:"));
    EXPECT_FALSE(hasText(p.page(0), "Ukupno:"));
}

TEST_F(BookPagesTest, TotalsBeyondThirteenDigitsPrintWhole) {
    // The list's totals fields cannot hold this sum and refuse it; the book
    // prints the exact sum, set smaller in its column, never cut.
    for (int i = 1; i <= 2; ++i)
        kif(4, i, [](KIFPED& k) {
            k.KI_DAD = d(10, 3, 2010);
            k.KI_IZN = a("99999999999.99");
        });
    // Twice 99999999999.99 is 199999999999.98, one digit more than the list's field takes. The
    // refusal proves that the data really passes the limit before the book is checked.
    EXPECT_FALSE(kifTotals(st, march(4).period).ok());
    const BookPages& p = collect(BookPrintout::KIF, 4);
    EXPECT_EQ(p.sums()[0], a("199999999999.98"));
    EXPECT_EQ(totalsLines(p).front(), "199,999,999,999.98 | 0.00 | 0.00 | 0.00");
}

TEST_F(BookPagesTest, KufBooksHeaderTagRowsAndTotals) {
    // Whole book: 16560.00 is 276 * 60. Domestic: 144 * 60 = 8640.00, and its first column is
    // -99999999999.99 + 143 * 50 = -99999992849.99, since ordinal 1 has its own amount. Import:
    // 132 * 50 = 6600.00 and 132 * 8.50 = 1122.00.
    struct Case {
        BookPrintout b;
        const char* id;
        const char* tag;
        int rows;
        const char* firstLine;
        std::vector<std::string> totals; // the totals band, worked out by hand
    } cases[] = {
        {BookPrintout::KUF, "Ident-broj: 4218000000001", "Svi podaci", kRows,
         "41 | UF-1 | 01.03.2010 | 11 | Đuro Šarić obrt Tuzla | 4200000000011 | -99.999.999.999,99 | 60,00 | 0,00 | "
         "0,00",
         {"-99.999.986.249,99 | 16.560,00 | 1,51 | 2,72", "2.346,00 | 3,93"}},
        {BookPrintout::KUFDomestic, "Poreski broj: 218000000001-DUGI-BROJ", "Domaća roba", (kRows + 1) / 2,
         "41 | UF-1 | 01.03.2010 | 11 | Đuro Šarić obrt Tuzla | 4200000000011 | -99.999.999.999,99 | 60,00 | 0,00 | "
         "0,00",
         {"-99.999.992.849,99 | 8.640,00 | 1,11 | 2,22", "1.224,00 | 3,33"}},
        {BookPrintout::KUFImport, "Poreski broj: 218000000001-DUGI-BROJ", "Uvoz ukupno", kRows / 2,
         "41 | UF-2 | 02.03.2010 | 10 | Čelik Ćehajić d.d. Zenica | 4200000000010 | 100,00 | 120,00 | 0,00 | 0,00",
         {"60,00 | 6.600,00 | 7.920,00 | 0,40 | 0,50", "0,21 | 1.122,00 | 0,60", "0,31", "0,41", "0,51", "0,05",
          "61,49"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(procedureName(c.b));
        const BookPages& p = collect(c.b);
        report::Page first = p.page(0);
        for (const char* t : {"Knjiga ulaznih faktura", "Kupovine za priod od: 01.03.2010 do: 31.03.2010 godine",
                              c.id, c.tag, "Naziv-ime i prezime dobavljača i sjedište", "rama iz kol. 7",
                              "ne može odbiti", "11"})
            EXPECT_TRUE(hasText(first, t)) << t;
        EXPECT_FALSE(hasText(first, "12")) << "eleven columns";
        const auto rows = rowLines(p);
        ASSERT_EQ(rows.size(), 2u * c.rows);
        EXPECT_EQ(rows[0], c.firstLine);

        // The totals band: the sums of the printed rows, with points.
        KufPrintResult r = printKufRows(st, c.b, march(), [](const KufPrintRow&) { return true; });
        // These sums come from a second, separate run over the rows, with a callback that never
        // stops it. They must equal what the pages have collected.
        const KufSums& k = r.totals;
        const Decimal expected[] = {k.INP, k.IZN, k.IZP, k.IUP, k.UPO, k.UPN};
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(p.sums()[i], expected[i]) << i;
        // The import book has its costs on the left of the same lines.
        const bool costs = c.b == BookPrintout::KUFImport;
        const auto t = totalsLines(p);
        // The import band is seven lines high: two share their line with the column sums, four
        // more hold one cost each, and the last holds the total of the costs.
        ASSERT_EQ(t.size(), costs ? 7u : 2u);
        EXPECT_EQ(t, c.totals);
        // The line is put together again from the sums, with the customs in front for imports.
        // This ties the figures worked out by hand to the fields they stand for.
        EXPECT_EQ(t[0], (costs ? amountText(p.costs().ICA) + " | " : std::string()) + amountText(k.INP) + " | " +
                            amountText(k.IZN) + " | " + amountText(k.IZP) + " | " + amountText(k.IUP));
        EXPECT_EQ(t[1], (costs ? amountText(p.costs().PRZ1) + " | " : std::string()) + amountText(k.UPO) + " | " +
                            amountText(k.UPN));
    }
    // The whole book's totals are the processing list's "Zbir".
    const BookPages& whole = collect(BookPrintout::KUF);
    // Only the book without a filter on the kind can be compared with this list, which is asked
    // for all kinds.
    KufTotalsResult z = zbir(st, march().period, KufList::All);
    EXPECT_EQ(whole.sums()[0], z.totals.W1_INP);
    EXPECT_EQ(whole.sums()[4], z.totals.W1_UPO);
}

TEST_F(BookPagesTest, ImportBookAddsTheImportCostsEvenWhenAllAreZero) {
    const BookPages& p = collect(BookPrintout::KUFImport);
    // Imports are the even ordinals; customs on every fourth, a levy of 0.05 on the fourth, the
    // other costs on the last import.
    const auto lines = pageLines(p.page(p.pageCount() - 1));
    // Compares only the start of a line, because the first cost lines go on with the column sums
    // to their right.
    auto starts = [&](const std::string& want) {
        for (const auto& line : lines)
            if (line.rfind(want, 0) == 0) return true;
        return false;
    };
    for (const char* l : {"Iznos carine: | 60,00", "Iznos prevoza: | 0,21", "Iznos zavisnih troškova: | 0,31",
                          "Iznos ostalih troškova: | 0,41", "Iznos akciza: | 0,51", "Iznos prelevmana: | 0,05",
                          "Ukupno: | 61,49"})
        EXPECT_TRUE(starts(l)) << l;
    // 60.00 + 0.21 + 0.31 + 0.41 + 0.51 + 0.05 = 61.49.
    EXPECT_EQ(p.costs().total(), a("61.49"));

    // Company 2 has no import: the block is printed all the same, with zeros.
    const BookPages& none = collect(BookPrintout::KUFImport, 2);
    report::Page only = none.page(0);
    EXPECT_TRUE(hasText(only, "Iznos carine:"));
    EXPECT_TRUE(hasText(only, "Iznos prelevmana:"));
    int zeros = 0;
    // With no rows on the page, every text equal to 0,00 belongs to the totals band, so the count
    // shows that no field was left blank.
    for (const auto& t : test::pageTexts(only)) zeros += t == "0,00";
    EXPECT_EQ(zeros, 6 + 1 + 6) << "six costs, their total and the six column sums";
}

TEST_F(BookPagesTest, AnEmptySelectionIsOnePageWithHeaderAndZeroTotals) {
    // The import book is left out because its band has more lines; the test above covers its empty
    // case.
    for (BookPrintout b : {BookPrintout::KIF, BookPrintout::KUF, BookPrintout::KUFDomestic}) {
        SCOPED_TRACE(procedureName(b));
        const BookPages& p = collect(b, 5); // a company with no record at all
        ASSERT_EQ(p.pageCount(), 1);
        report::Page page = p.page(0);
        EXPECT_TRUE(hasText(page, "Strana broj: 7"));
        EXPECT_TRUE(hasText(page, "Ukupno:"));
        const auto values = pageLines(page, true);
        ASSERT_EQ(values.size(), 2u) << "only the totals band";
        // Both zeros are four characters long and differ only in the separator: the KIF band
        // prints a point, the KUF band a comma.
        EXPECT_EQ(values[0].substr(0, 4), b == BookPrintout::KIF ? "0.00" : "0,00");
    }
}

TEST_F(BookPagesTest, CancelledRunHasNoPages) {
    report::RunControl control;
    // The flag is set before the run begins, so the outcome does not depend on timing. A cancelled
    // run must hand back no pages at all, not a partly filled book.
    control.cancel = true;
    report::Collected c = collectBookPages(st, BookPrintout::KIF, march(), &control);
    EXPECT_TRUE(c.cancelled);
    EXPECT_EQ(c.pages, nullptr);

    // A run that is watched but not cancelled has to end at exactly 100 percent.
    report::RunControl watch;
    c = collectBookPages(st, BookPrintout::KUF, march(), &watch);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(watch.percent.load(), 100);
}

} // namespace
} // namespace tolvera
