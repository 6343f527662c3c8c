// A read error in the middle of a list's totals or a book's printout is not
// the end of the book: it refuses the result instead of giving a short one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "processing/book_pages.h"
#include "processing/book_printouts.h"
#include "processing/books_fixture.h"
#include "processing/kif_processing.h"
#include "processing/kuf_processing.h"
#include "support/files.h"
#include "support/outside_db.h"

namespace tolvera {
namespace {

using test::a;
using test::d;

// Far more records than one read-ahead batch holds.
constexpr int kRecords = 2000;

// What a run gave back: its refusal, its rows and whether any total is set.
struct Outcome {
    // Empty when the run went through.
    std::string refusal;
    std::int64_t rows = 0;
    // Covers just the totals that the case looks at, which its records fill with amounts above
    // zero.
    bool anyTotal = false;
};

bool nonZero(const Decimal& v) { return v != Decimal{}; }

// Fills company 7 with 2000 records in each book, all dated in March 2010, so that one spoiled
// record lies well inside every walk.
class ReadErrorMidWalk : public test::BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        // One transaction per book spans all its inserts. Both are committed before a test starts,
        // because the tests read and change the books through a second connection too.
        Transaction ki(st.KI), ku(st.KU);
        for (int red = 1; red <= kRecords; ++red) {
            kif(7, red, [&](KIFPED& r) {
                // Spreads the records over 1 to 28 March, so date order differs from ordinal
                // order: ordinal 27 falls on the 28th, ordinal 28 on the 1st.
                r.KI_DAD = d(1 + red % 28, 3, 2010);
                r.KI_IZN = a("1.00");
                r.KI_OSN = a("1.00");
            });
            kuf(7, red, [&](KUFPED& r) {
                r.KU_VRS = static_cast<std::uint8_t>(red % 2 ? 1 : 2); // half domestic, half imports
                // With all three dates equal, the books by processing date and those by date of
                // receipt cover the same records.
                r.KU_DAO = r.KU_DAD = r.KU_DAP = d(1 + red % 28, 3, 2010);
                r.KU_INP = a("1.00");
                // An import cost, so that the import book has a costs total that could wrongly
                // survive a refusal.
                r.KU_ICA = a("0.10");
            });
        }
        ASSERT_TRUE(ki.commit());
        ASSERT_TRUE(ku.commit());
    }
    const PrintoutSettings march() const {
        PrintoutSettings s;
        s.period = {7, d(1, 3, 2010), d(31, 3, 2010)};
        return s;
    }
};

// Each case runs three steps: read the intact book to its end, spoil one record and run again,
// then restore the record. The lambdas turn the different result types into one Outcome, so the
// same checks serve totals and printouts.
TEST_F(ReadErrorMidWalk, RefusesTheTotalsAndThePrintoutsWithNothingOfThem) {
    using Tick = std::function<void()>; // called once per record the run takes
    struct Case {
        const char* what;
        const char* book;                                  // the file another program spoils
        std::function<Outcome(Station&, const PrintoutSettings&, const Tick&)> run;
        std::int64_t rows;                                 // of the run that reads to the end
        const char* refusal;
    } cases[] = {
        {"KIF totals", "KIFPED",
         [](Station& st, const PrintoutSettings& s, const Tick& tick) {
             KifTotalsResult r = kifTotals(st, s.period, [&](const KifSums&) { tick(); });
             // One nonzero total is enough to set the flag, so after a refusal both must be zero.
             return Outcome{r.refusal, r.rows, nonZero(r.totals.W1_IZN) || nonZero(r.totals.W1_OSN)};
         },
         kRecords, "Zbir nije formiran: čitanje knjige KIFPED je prekinuto greškom, pa ne bi bio potpun."},
        {"KUF Zbir, domestic", "KUFPED",
         [](Station& st, const PrintoutSettings& s, const Tick& tick) {
             KufTotalsResult r = zbir(st, s.period, KufList::Domestic, [&](const KufSums&) { tick(); });
             return Outcome{r.refusal, r.rows, nonZero(r.totals.W1_INP)};
         },
         kRecords / 2, "Zbir nije formiran: čitanje knjige KUFPED je prekinuto greškom, pa ne bi bio potpun."},
        {"PrintKIFPED", "KIFPED",
         [](Station& st, const PrintoutSettings& s, const Tick& tick) {
             KifPrintResult r = printKifRows(st, s, [&](const KifPrintRow&) { tick(); return true; });
             // A read error must not pass for a printout that was cancelled.
             EXPECT_FALSE(r.cancelled);
             return Outcome{r.refusal, r.rows, nonZero(r.totals.IZN)};
         },
         kRecords, "Knjiga nije odštampana: čitanje knjige KIFPED je prekinuto greškom, pa ne bi bila potpuna."},
        {"PrintKUFPED, by processing date", "KUFPED",
         [](Station& st, const PrintoutSettings& s, const Tick& tick) {
             KufPrintResult r = printKufRows(st, BookPrintout::KUF, s, [&](const KufPrintRow&) { tick(); return true; });
             return Outcome{r.refusal, r.rows, nonZero(r.totals.INP)};
         },
         kRecords, "Knjiga nije odštampana: čitanje knjige KUFPED je prekinuto greškom, pa ne bi bila potpuna."},
        {"PrintKUFPED2, every record of the company by date of receipt", "KUFPED",
         [](Station& st, const PrintoutSettings& s, const Tick& tick) {
             // The spoiled record, ordinal 1001, is odd and so of kind 1, which this book doesn't
             // print. The run must be refused all the same, since it reads the company's other
             // records on its way to the imports.
             KufPrintResult r =
                 printKufRows(st, BookPrintout::KUFImport, s, [&](const KufPrintRow&) { tick(); return true; });
             // Holds for the refused run as well, as this lambda serves both.
             EXPECT_TRUE(r.printsImportCosts);
             return Outcome{r.refusal, r.rows, nonZero(r.totals.INP) || nonZero(r.costs.total())};
         },
         kRecords / 2, "Knjiga nije odštampana: čitanje knjige KUFPED je prekinuto greškom, pa ne bi bila potpuna."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test::hasFile(dir.path(), c.book));
        const std::string type = std::string(c.book) == "KIFPED" ? "KI_TPF" : "KU_TPF";
        const std::string red = std::string(c.book) == "KIFPED" ? "KI_RED" : "KU_RED";
        // Ordinal 1001 is dated 22 March. By date and ordinal 1538 of the 2000 records come before
        // it, so a walk has rows to hand out before it fails.
        const std::string record = "\"" + red + "\" = " + std::to_string(kRecords / 2 + 1);
        // Keeps the field's present value as text, to be written back at the end of the loop.
        std::string intact = test::OutsideDb(dir.path(), c.book).text("SELECT \"" + type + "\" FROM \"" + c.book + "\" WHERE " + record);
        ASSERT_FALSE(intact.empty());
        // Drops the last character of the answer, so that the rest can go into the SQL that
        // restores the value. The check above matters here: pop_back on an empty string is
        // undefined.
        intact.pop_back();

        // Read to its end, the run takes every record.
        int taken = 0;
        // The intact run sets the measure: without it, zero rows and no totals after the error
        // could just mean that the case selects nothing.
        Outcome whole = c.run(st, march(), [&] { ++taken; });
        EXPECT_EQ(whole.refusal, "");
        EXPECT_EQ(whole.rows, c.rows);
        EXPECT_EQ(taken, c.rows);
        EXPECT_TRUE(whole.anyTotal);

        // A record in the middle holds a value that another program wrote
        // and that its field can't hold: the walk fails there.
        messages.sink.clear();
        taken = 0;
        // An empty answer means that the change went through.
        ASSERT_EQ(test::changeFromOutside(dir.path(), c.book, "\"" + type + "\" = 300", record), "");
        Outcome cut = c.run(st, march(), [&] { ++taken; });
        // Together the two bounds show that records were handed out before the error, so the run
        // did have partial sums to discard.
        EXPECT_GT(taken, 0);
        EXPECT_LT(taken, c.rows) << "the error must come in the middle of the walk";
        EXPECT_EQ(cut.refusal, c.refusal);
        // The count goes back to zero too, although the callback has already seen some rows.
        EXPECT_EQ(cut.rows, 0);
        EXPECT_FALSE(cut.anyTotal) << "no total of part of the book";
        auto titles = messages.sink.titles();
        EXPECT_NE(std::find(titles.begin(), titles.end(), "Record Retrieval Error"), titles.end());

        // Later cases read the same book, and their intact run would fail on a record left
        // spoiled. Hence the assertion, which ends the test if the value can't be put back.
        ASSERT_EQ(test::changeFromOutside(dir.path(), c.book, "\"" + type + "\" = " + intact, record), "");
    }
}

// A partner that can't be read is no missing partner: the printout would
// show its rows without the partner's name, so it is refused.
class PartnerReadError : public test::BooksFixture {};

// The book itself stays readable here; only the partner that its single row refers to is spoiled.
// The refusal must therefore name PKOMIT and not the book.
TEST_F(PartnerReadError, RefusesThePrintouts) {
    partner(55, "Partner", "Mjesto");
    kif(7, 1, [](KIFPED& r) {
        r.KI_DAD = d(5, 3, 2010);
        r.KI_KUP = 55;
    });
    kuf(7, 1, [](KUFPED& r) {
        // Kind 2 puts the record into the import book as well as the whole KUF, so one record
        // serves both runs.
        r.KU_VRS = 2;
        r.KU_DAO = r.KU_DAD = r.KU_DAP = d(5, 3, 2010);
        r.KU_DOB = 55;
    });
    PrintoutSettings s;
    s.period = {7, d(1, 3, 2010), d(31, 3, 2010)};
    struct Outcome {
        std::string refusal;
        std::int64_t rows;
    };
    auto kifRun = [&] {
        KifPrintResult r = printKifRows(st, s, [](const KifPrintRow&) { return true; });
        return Outcome{r.refusal, r.rows};
    };
    auto kufRun = [&](BookPrintout b) {
        KufPrintResult r = printKufRows(st, b, s, [](const KufPrintRow&) { return true; });
        return Outcome{r.refusal, r.rows};
    };
    const std::function<Outcome()> runs[] = {kifRun, [&] { return kufRun(BookPrintout::KUF); },
                                             [&] { return kufRun(BookPrintout::KUFImport); }};
    // With the partner readable each book prints its one row, so the zero rows below come from the
    // error.
    for (const auto& run : runs) EXPECT_EQ(run().rows, 1);

    // A blob; on the server a letter that Windows-1250 lacks.
    ASSERT_EQ(test::changeFromOutside(dir.path(), "PKOMIT", test::onServer(dir.path()) ? "\"U3_NPA\" = 'Ā'" : "\"U3_NPA\" = x'00'",
                                      "\"U3_SPA\" = 55"),
              "");
    for (const auto& run : runs) {
        // Cleared before each run, because the check below wants exactly one message per printout.
        messages.sink.clear();
        Outcome o = run();
        EXPECT_EQ(o.refusal, "Knjiga nije odštampana: čitanje partnera iz PKOMIT je prekinuto greškom, pa ne bi bila tačna.");
        EXPECT_EQ(o.rows, 0);
        EXPECT_EQ(messages.sink.titles(), std::vector<std::string>{"Record Retrieval Error"});
    }
}

// A company that can't be read is no missing company either: the header
// would name none, so every book's printout is refused before any row.
class CompanyReadError : public test::BooksFixture {};

// Checks the header by itself and the collected pages for all four books, first with a readable
// company and then with a spoiled one.
TEST_F(CompanyReadError, RefusesTheHeaderAndThePrintouts) {
    company(7, "Preduzeće", "4200000000002");
    PrintoutSettings s;
    s.period = {7, d(1, 3, 2010), d(31, 3, 2010)};
    const BookPrintout books[] = {BookPrintout::KIF, BookPrintout::KUF, BookPrintout::KUFDomestic,
                                  BookPrintout::KUFImport};
    for (BookPrintout b : books) {
        SCOPED_TRACE(procedureName(b));
        EXPECT_EQ(bookHeader(st, b, s).refusal, "");
        report::Collected c = collectBookPages(st, b, s);
        EXPECT_EQ(c.refusal, "");
        EXPECT_TRUE(c.pages) << "an empty book of a readable company prints";
    }

    // No company 55 was added. The number goes back to 7 afterwards, since the settings are shared
    // with the loop below and company 7 is the one spoiled.
    s.period.company = 55;
    EXPECT_EQ(bookHeader(st, BookPrintout::KIF, s).refusal, "") << "a missing company is no read error";
    s.period.company = 7;

    ASSERT_EQ(test::changeFromOutside(dir.path(), "PPODAC", test::onServer(dir.path()) ? "\"U1_NPR\" = 'Ā'" : "\"U1_NPR\" = x'00'",
                                      "\"U1_PRE\" = 7"),
              "");
    const std::string refusal =
        "Knjiga nije odštampana: čitanje preduzeća iz PPODAC je prekinuto greškom, pa ne bi bila tačna.";
    for (BookPrintout b : books) {
        SCOPED_TRACE(procedureName(b));
        messages.sink.clear();
        EXPECT_EQ(bookHeader(st, b, s).refusal, refusal);
        report::Collected c = collectBookPages(st, b, s);
        // The pages must pass on the header's refusal word for word. The books hold no records
        // here, so the company is the only thing that can stop them.
        EXPECT_EQ(c.refusal, refusal);
        EXPECT_FALSE(c.pages);
        // Having no pages must come from the refusal and not look like a cancelled run.
        EXPECT_FALSE(c.cancelled);
        auto titles = messages.sink.titles();
        // Searches the titles instead of comparing the whole list, as the header and the pages are
        // both asked for after one clearing and each may report the error.
        EXPECT_NE(std::find(titles.begin(), titles.end(), "Record Retrieval Error"), titles.end());
    }
}

} // namespace
} // namespace tolvera
