// The printed books as workbooks, read back with openpyxl: the records the
// printout prints, in its order, typed, with the totals of the processing
// lists and printouts to the cent.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "base/text.h"
#include "processing/book_pages.h"
#include "processing/kif_processing.h"
#include "processing/kuf_processing.h"
#include "processing/review_books.h"
#include "sheets/book_sheet.h"
#include "sheets/sheet_reader.h"

namespace tolvera::test {
namespace {

using sheets::writeBookSheet;

// Each book is produced twice from the same records and settings, once as a workbook file and once
// as the rows and totals of the printout, and the two are compared cell by cell. printed()
// collects the printout's side through its row callback, while writeBookSheet and readSheet give
// the other. Amounts are compared in whole cents, so no rounding can hide a difference. The KIF
// and KUF totals are also held against those of the processing logic, which makes a third,
// separate sum.
class BookSheets : public ReviewBooks {
protected:
    const Period march{kCompany, d(1, 3, 2010), d(31, 3, 2010)};

    // Built from fixed values and not from G1, so the workbook and the printout get identical
    // settings and no test depends on a selection left by another.
    PrintoutSettings settings() const {
        PrintoutSettings s;
        s.period = march;
        s.processingDate = d(5, 4, 2010);
        return s;
    }

    // The rows and totals the printout gives.
    struct Printed {
        std::vector<BookLine> lines;
        // Sized for the KIF book with its eleven amounts. The KUF books use the first six, so
        // loops over it must stop at the case's own count.
        std::array<Decimal, 11> totals{};
        // Filled only for the KUF books; for KIF it stays as constructed.
        ImportCosts costs;
    };
    // Rows go through bookLine and sums through bookTotals, so both kinds of book end up in one
    // shape and the test needs a single comparison. A refusal is reported here without stopping;
    // the caller's check of the row count then ends the test.
    Printed printed(BookPrintout b) {
        Printed p;
        if (b == BookPrintout::KIF) {
            auto r = printKifRows(st, settings(), [&](const KifPrintRow& row) {
                p.lines.push_back(bookLine(row));
                return true;
            });
            EXPECT_TRUE(r.ok()) << r.refusal;
            p.totals = bookTotals(r.totals);
        } else {
            auto r = printKufRows(st, b, settings(), [&](const KufPrintRow& row) {
                p.lines.push_back(bookLine(row));
                return true;
            });
            EXPECT_TRUE(r.ok()) << r.refusal;
            p.totals = bookTotals(r.totals);
            p.costs = r.costs;
        }
        return p;
    }
};

// Columns of the sheet: ordinal, number, date, partner code, partner, id,
// then the amounts; the headings on row 6, the records from row 7.
constexpr int kFirstRow = 7, kFirstAmount = 6;

TEST_F(BookSheets, HoldThePrintedRecordsTypedAndTheirTotalsToTheCent) {
    // amounts is the number of amount columns and rows the number of records expected in March.
    // The KUF count is not the sum of the domestic and import ones: 7 against 2 and 3.
    struct Case {
        BookPrintout book;
        const char* sheet;
        std::size_t amounts;
        std::size_t rows;
    };
    const Case cases[] = {
        {BookPrintout::KIF, "KIF", 11, 4},
        {BookPrintout::KUF, "KUF", 6, 7},
        {BookPrintout::KUFDomestic, "KUF domaća roba", 6, 2},
        {BookPrintout::KUFImport, "KUF uvoz", 6, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        // The same name serves every book, so each pass must replace the file of the one before.
        // The sheet title checked below shows that the new book was read.
        const auto file = dir / "knjiga.xlsx";
        sheets::SheetResult r = writeBookSheet(st, c.book, settings(), file);
        ASSERT_TRUE(r.written) << r.message;
        const Printed p = printed(c.book);
        ASSERT_EQ(p.lines.size(), c.rows);
        EXPECT_EQ(r.rows, static_cast<std::int64_t>(c.rows));

        const Sheet sh = readSheet(file);
        EXPECT_EQ(sh.title, c.sheet);
        EXPECT_EQ(sh.freeze, "A7"); // the headings stay in view
        const auto& columns = bookColumns(c.book);
        ASSERT_TRUE(sh.has("E6"));
        // Column D has a heading of its own for each kind of partner, customer or supplier, while
        // E takes the printout's heading.
        EXPECT_EQ(sh.at("D6").text, c.book == BookPrintout::KIF ? "Šifra\nkupca" : "Šifra\ndobavljača");
        EXPECT_EQ(sh.at("E6").text, columns[3].heading[0]);

        std::vector<std::int64_t> sums(c.amounts, 0);
        for (std::size_t i = 0; i < p.lines.size(); ++i) {
            const BookLine& l = p.lines[i];
            // Records follow each other without gaps from row 7, so i = 0 is row 7 and i = 3 is
            // row 10.
            const int row = kFirstRow + static_cast<int>(i);
            SCOPED_TRACE("row " + std::to_string(row));
            const SheetCell* ordinal = &sh.at(cellName(0, row));
            EXPECT_EQ(ordinal->type, 'n');
            EXPECT_EQ(ordinal->number, l.ordinal);
            EXPECT_EQ(sh.at(cellName(1, row)).text, toUtf8(trimBoth(l.number.view())));
            // A blank number must leave no cell at all, which comparing the text alone would not
            // show.
            EXPECT_EQ(sh.has(cellName(1, row)), !trimBoth(l.number.view()).empty());
            EXPECT_EQ(sh.at(cellName(2, row)).type, 'd');
            // The reader gives the date in ISO form whatever the cell displays; the dd.mm.yyyy
            // display is a matter of the format, checked next.
            EXPECT_EQ(sh.at(cellName(2, row)).text, l.date.iso());
            EXPECT_EQ(sh.at(cellName(2, row)).format, "dd.mm.yyyy");
            EXPECT_EQ(sh.at(cellName(3, row)).number, l.partner);
            const std::string partner = toUtf8(trimBoth(l.partnerLine.view()));
            if (partner.empty()) EXPECT_FALSE(sh.has(cellName(4, row)));
            else EXPECT_EQ(sh.at(cellName(4, row)).text, partner);
            const std::string id = toUtf8(trimBoth(l.id.view()));
            if (id.empty()) EXPECT_FALSE(sh.has(cellName(5, row)));
            else EXPECT_EQ(sh.at(cellName(5, row)).text, id);
            for (std::size_t a = 0; a < c.amounts; ++a) {
                // Columns count from zero, so amount 0 is in column G. The six KUF amounts end at
                // L, the eleven KIF amounts at Q.
                const SheetCell* cell = &sh.at(cellName(kFirstAmount + static_cast<int>(a), row));
                EXPECT_EQ(cell->type, 'n');
                EXPECT_EQ(cell->format, "#,##0.00");
                EXPECT_EQ(cell->cents(), l.amounts[a].cents()) << "amount " << a;
                sums[a] += cell->cents();
            }
        }
        // The totals row: each amount column summed, as a formula whose
        // result is the printout's total and the sum of the cells above.
        const int totals = kFirstRow + static_cast<int>(p.lines.size());
        EXPECT_EQ(sh.at(cellName(5, totals)).text, "Ukupno:");
        for (std::size_t a = 0; a < c.amounts; ++a) {
            const std::string col = columnLetter(kFirstAmount + static_cast<int>(a));
            const SheetCell* t = &sh.at(col + std::to_string(totals));
            EXPECT_EQ(t->type, 'f');
            // For KIF the first formula is =SUBTOTAL(9,G7:G10). Function 9 sums, and SUBTOTAL
            // leaves out rows hidden by a filter, so the total follows what a user filters.
            EXPECT_EQ(t->text, "=SUBTOTAL(9," + col + "7:" + col + std::to_string(totals - 1) + ")");
            EXPECT_EQ(t->cents(), p.totals[a].cents()) << "total " << a;
            // The line above checks the result stored with the formula, this one the cells
            // themselves. Either could be wrong while the other agrees.
            EXPECT_EQ(sums[a], p.totals[a].cents()) << "total " << a;
        }

        // The processing lists' totals, where they select the same records.
        if (c.book == BookPrintout::KIF) {
            const KifTotals k = kifTotals(st, march).totals;
            // The order must be that of the sheet's amount columns, because the sums are matched
            // by position.
            const Decimal listed[] = {k.W1_IZN, k.W1_IZP, k.W1_IZI, k.W1_OSP, k.W1_OSN, k.W1_IPO,
                                      k.W1_IPN, k.W1_IPD, k.W1_IFB, k.W1_IRS, k.W1_IDB};
            for (std::size_t a = 0; a < 11; ++a) EXPECT_EQ(sums[a], listed[a].cents()) << "KIF total " << a;
        }
        if (c.book == BookPrintout::KUF) {
            const KufTotals k = zbir(st, march, KufList::All).totals;
            // Again the sheet's order, which is not that of the KUF processing window: there
            // W1_IUP is the second total, here the fourth.
            const Decimal listed[] = {k.W1_INP, k.W1_IZN, k.W1_IZP, k.W1_IUP, k.W1_UPO, k.W1_UPN};
            for (std::size_t a = 0; a < 6; ++a) EXPECT_EQ(sums[a], listed[a].cents()) << "KUF total " << a;
        }
        // The imports print their costs under the totals.
        if (c.book == BookPrintout::KUFImport) {
            // One row stays empty between the totals and the costs. Three imports put the totals
            // on row 10 and the first cost on row 12.
            int row = totals + 2;
            for (const ImportCostLine& cl : importCostLines()) {
                EXPECT_EQ(sh.at(cellName(5, row)).text, cl.label);
                // sum is a pointer to a member of ImportCosts, so each line names the cost it
                // shows and the label cannot drift from its amount.
                EXPECT_EQ(sh.at(cellName(kFirstAmount, row)).cents(), (p.costs.*cl.sum).cents()) << cl.label;
                ++row;
            }
            // The loop has left row just past the last cost line, where the costs' own total
            // belongs.
            EXPECT_EQ(sh.at(cellName(5, row)).text, "Ukupno:");
            EXPECT_EQ(sh.at(cellName(kFirstAmount, row)).cents(), p.costs.total().cents());
        } else {
            EXPECT_FALSE(sh.has(cellName(5, totals + 2)));
        }
    }
}

TEST_F(BookSheets, NameTheCompanyAndPeriodAndFitTheirColumns) {
    const auto file = dir / "kif.xlsx";
    ASSERT_TRUE(writeBookSheet(st, BookPrintout::KIF, settings(), file).written);
    const Sheet sh = readSheet(file);
    EXPECT_EQ(sh.at("A1").text, "Knjiga izlaznih faktura");
    EXPECT_EQ(sh.at("A2").text, "Revizija d.o.o., Sarajevo");
    EXPECT_EQ(sh.at("A3").text, "Poreski broj: 4209876543210XY");
    EXPECT_EQ(sh.at("A4").text, "Prodaje za priod od: 01.03.2010 do: 31.03.2010 godine");
    // Each column is wide enough for its widest cell (below the title rows).
    std::map<std::string, std::size_t> widest;
    for (const auto& [name, cell] : sh.cells) {
        // Splits a cell name at its first digit: "G11" gives column G and row 11.
        const std::string col = name.substr(0, name.find_first_of("0123456789"));
        const int row = std::stoi(name.substr(col.size()));
        if (row < 6) continue;
        // The width a cell needs, in characters. A date takes ten, as dd.mm.yyyy. An amount takes
        // its whole digits plus three for the decimal mark and two decimals, so 1234.56 needs
        // seven; grouping marks are not counted, which makes this a lower bound.
        std::size_t chars = 0;
        if (cell.type == 's')
            for (std::size_t i = 0, line = 0; i <= cell.text.size(); ++i) {
                // The loop runs one step past the end so that the last line is counted too. A text
                // needs the width of its longest line, and UTF-8 continuation bytes are skipped:
                // "Šifra\nkupca" needs five, although its first line is six bytes long.
                if (i == cell.text.size() || cell.text[i] == '\n') chars = std::max(chars, line), line = 0;
                else if ((static_cast<unsigned char>(cell.text[i]) & 0xC0) != 0x80) ++line;
            }
        else if (cell.type == 'd') chars = 10;
        else chars = std::to_string(std::llabs(cell.cents() / 100)).size() + 3;
        widest[col] = std::max(widest[col], chars);
    }
    for (const auto& [col, chars] : widest) {
        ASSERT_TRUE(sh.widths.count(col)) << col;
        EXPECT_GE(sh.widths.at(col), static_cast<double>(chars)) << col;
    }
    // The title rows overhang; they do not widen the first column.
    EXPECT_LT(sh.widths.at("A"), 20);
}

TEST_F(BookSheets, AnEmptyPeriodGivesTheHeadingsAndZeroTotals) {
    PrintoutSettings s = settings();
    // The fixture's books have no KUF record in May for this company, so the selection is valid
    // but empty.
    s.period = {kCompany, d(1, 5, 2010), d(31, 5, 2010)};
    const auto file = dir / "prazno.xlsx";
    sheets::SheetResult r = writeBookSheet(st, BookPrintout::KUF, s, file);
    ASSERT_TRUE(r.written) << r.message;
    EXPECT_EQ(r.rows, 0);
    const Sheet sh = readSheet(file);
    // With no records the totals move up to row 7, directly under the headings.
    EXPECT_EQ(sh.at("F7").text, "Ukupno:");
    for (int a = 0; a < 6; ++a) {
        const SheetCell* t = &sh.at(cellName(kFirstAmount + a, 7));
        // A plain zero and not a formula: a range from row 7 to the row above the totals would run
        // backwards to row 6 and take in the totals cell itself.
        EXPECT_EQ(t->type, 'n');
        EXPECT_EQ(t->cents(), 0);
    }
}

} // namespace
} // namespace tolvera::test
