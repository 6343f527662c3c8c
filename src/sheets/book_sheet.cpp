/*
 * Writes a book to a workbook from the rows its printout uses. writeBookSheet() gets the heading
 * from bookHeader(), then printKifRows() or printKufRows() hands it the records one at a time
 * through a callback. Layout translates the printed columns into sheet columns and is shared by
 * the functions that write the parts of the sheet. These write at the workbook's current row and
 * move it on, so the order of the calls is the order on the sheet. The file counts as written
 * after close() succeeds, and a refusal or workbook error returns before that.
 */
#include "sheets/book_sheet.h"

#include <vector>

#include "base/text.h"
#include "dictionary/station.h"
#include "processing/book_pages.h"
#include "sheets/workbook.h"

namespace tolvera::sheets {

namespace {

const char* sheetName(BookPrintout b) {
    switch (b) {
    case BookPrintout::KIF: return "KIF";
    case BookPrintout::KUF: return "KUF";
    case BookPrintout::KUFDomestic: return "KUF domaća roba";
    case BookPrintout::KUFImport: return "KUF uvoz";
    }
    return "Knjiga";
}

// The heading of a printed column, its lines one under the other.
std::string heading(const BookColumn& c) {
    std::string s;
    for (const char* line : c.heading) {
        // A null line ends the heading early: "A", "B", null becomes "A\nB".
        if (!line) break;
        if (!s.empty()) s += '\n';
        s += line;
    }
    return s;
}

// The sheet's columns: the printed book's, with the partner's code in a
// column of its own before its name, so that it sorts and filters as a number.
struct Layout {
    // A reference, so the table bookColumns() returns has to outlive the layout.
    const std::vector<BookColumn>& columns;
    std::vector<int> at; // the sheet column of each printed column
    // The writers use these positions without testing for -1, so a book's table needs a partner,
    // an id and an amount column.
    int partnerCode = -1, idColumn = -1, firstAmount = -1, width = 0;
    std::vector<int> amountAt; // the sheet column of amount i
    // For Ordinal, Number, Date, Partner, Id and two amounts, `at` becomes 0, 1, 2, 4, 5, 6, 7.
    // The partner's code takes column 3, the id 5, the first amount 6, and the width is 8.
    explicit Layout(BookPrintout b) : columns(bookColumns(b)) {
        int col = 0;
        for (const BookColumn& c : columns) {
            if (c.kind == BookColumn::Partner) partnerCode = col++;
            if (c.kind == BookColumn::Id) idColumn = col;
            if (c.kind == BookColumn::Amount) {
                if (firstAmount < 0) firstAmount = col;
                // Indexed by the amount's own number, not by its place in the table, so the
                // columns may come in another order. The numbers must have no gaps, since a
                // skipped one would keep column 0.
                if (amountAt.size() <= static_cast<std::size_t>(c.amount)) amountAt.resize(static_cast<std::size_t>(c.amount) + 1);
                amountAt[static_cast<std::size_t>(c.amount)] = col;
            }
            at.push_back(col++);
        }
        width = col;
    }
};

void writeHeader(Workbook& wb, const BookHeader& h, const Layout& l, BookPrintout b) {
    std::string title = h.title;
    // The tag may be null or empty; the title then stands alone.
    if (h.tag && *h.tag) title += std::string(" - ") + h.tag;
    wb.text(0, title, Workbook::Look::Title);
    wb.nextRow();
    std::string company = toUtf8(trimBoth(h.companyName.view()));
    if (!h.companyPlace.empty()) company += ", " + toUtf8(trimBoth(h.companyPlace.view()));
    wb.text(0, company, Workbook::Look::Note);
    wb.nextRow();
    wb.text(0, std::string(h.idLabel) + " " + toUtf8(trimBoth(h.idValue.view())), Workbook::Look::Note);
    wb.nextRow();
    wb.text(0, std::string(h.periodText) + " " + h.from.dmy() + " do: " + h.to.dmy() + " godine", Workbook::Look::Note);
    wb.nextRow();
    // A second step leaves an empty row between the company's details and the column headings.
    wb.nextRow();
    const char* who = b == BookPrintout::KIF ? "Šifra\nkupca" : "Šifra\ndobavljača";
    for (std::size_t i = 0; i < l.columns.size(); ++i) wb.text(l.at[i], heading(l.columns[i]), Workbook::Look::Heading);
    // The code column is missing from the printed table, so the loop above doesn't give it a
    // heading.
    wb.text(l.partnerCode, who, Workbook::Look::Heading);
    wb.headingHeight(3);
    // Counting the title as row 0, the headings are in row 5 and the first record in row 6, where
    // scrolling begins. Must be called before nextRow().
    wb.freezeAbove(wb.row() + 1);
    wb.nextRow();
}

void writeLine(Workbook& wb, const BookLine& line, const Layout& l) {
    for (std::size_t i = 0; i < l.columns.size(); ++i) {
        const BookColumn& c = l.columns[i];
        const int col = l.at[i];
        // Ordinals, dates, codes and amounts go in as typed values, so the sheet can sort and add
        // them. Texts are passed in the record's own encoding through text1250().
        switch (c.kind) {
        case BookColumn::Ordinal: wb.number(col, line.ordinal); break;
        case BookColumn::Number: wb.text1250(col, trimBoth(line.number.view())); break;
        case BookColumn::Date: wb.date(col, line.date); break;
        case BookColumn::Partner:
            // One printed column fills two cells here: the code, then the name just to its right.
            wb.number(l.partnerCode, line.partner);
            wb.text1250(col, trimBoth(line.partnerLine.view()));
            break;
        case BookColumn::Id: wb.text1250(col, trimBoth(line.id.view())); break;
        case BookColumn::Amount: wb.amount(col, line.amounts[static_cast<std::size_t>(c.amount)]); break;
        }
    }
    wb.nextRow();
}

void writeTotals(Workbook& wb, const Layout& l, std::uint32_t first, const std::array<Decimal, 11>& totals) {
    // The current row is the empty one after the last record: with `first` at 6 and three records
    // it is 9, so `last` is 8.
    const std::uint32_t last = wb.row() - 1;
    wb.text(l.idColumn, "Ukupno:", Workbook::Look::Bold);
    // The position in amountAt also picks the total, so amount numbers must stay below the array's
    // eleven.
    for (std::size_t a = 0; a < l.amountAt.size(); ++a) wb.total(l.amountAt[a], first, last, totals[a]);
    wb.nextRow();
}

void writeImportCosts(Workbook& wb, const Layout& l, const ImportCosts& costs) {
    // writeTotals() has already moved to a new row, so this leaves an empty one between the totals
    // and the costs.
    wb.nextRow();
    for (const ImportCostLine& cl : importCostLines()) {
        wb.text(l.idColumn, cl.label);
        // `sum` is a pointer to a member: the table of lines names the ImportCosts field that
        // belongs to each label.
        wb.amount(l.firstAmount, costs.*cl.sum);
        wb.nextRow();
    }
    wb.text(l.idColumn, "Ukupno:", Workbook::Look::Bold);
    wb.amount(l.firstAmount, costs.total(), Workbook::Look::Bold);
    wb.nextRow();
}

} // namespace

SheetResult writeBookSheet(Station& st, BookPrintout b, const PrintoutSettings& s, const std::filesystem::path& file) {
    // `written` is set at the very end; the earlier returns give their reason in `message`.
    SheetResult out;
    const BookHeader header = bookHeader(st, b, s);
    Workbook wb(file, sheetName(b));
    // Checked before any records are read, so a workbook that can't be started costs no reading.
    if (!wb.error().empty()) {
        out.message = wb.error();
        return out;
    }
    const Layout layout(b);
    writeHeader(wb, header, layout, b);
    const std::uint32_t first = wb.row();
    std::string refusal;
    try {
        if (b == BookPrintout::KIF) {
            KifPrintResult r = printKifRows(st, s, [&](const KifPrintRow& row) {
                writeLine(wb, bookLine(row), layout);
                // False once the workbook has failed, which tells the reader that further rows are
                // of no use.
                return wb.error().empty();
            });
            refusal = r.refusal;
            out.rows = r.rows;
            if (refusal.empty()) writeTotals(wb, layout, first, bookTotals(r.totals));
        } else {
            KufPrintResult r = printKufRows(st, b, s, [&](const KufPrintRow& row) {
                writeLine(wb, bookLine(row), layout);
                return wb.error().empty();
            });
            refusal = r.refusal;
            out.rows = r.rows;
            // Totals are written for a complete reading; after a refusal the sheet is given up
            // anyway.
            if (refusal.empty()) {
                writeTotals(wb, layout, first, bookTotals(r.totals));
                if (r.printsImportCosts) writeImportCosts(wb, layout, r.costs);
            }
        }
    } catch (const ValueError& e) {
        // A sum too large for its amount type becomes an ordinary refusal and leaves by the same
        // path as the others.
        refusal = std::string("Tabela nije napravljena: zbir kolone ne stane u iznos (") + e.what() + ").";
    }
    // Looked at before the refusal, because a failed workbook also stops the reading and is then
    // the real cause.
    if (!wb.error().empty()) {
        out.message = wb.error();
        return out;
    }
    if (!refusal.empty()) {
        // The printout's reasons speak of printing; the sheet is what failed here.
        const std::string printed = "Knjiga nije odštampana: ";
        // "Knjiga nije odštampana: X" becomes "Tabela nije napravljena: X"; a reason with another
        // beginning passes unchanged.
        if (refusal.starts_with(printed)) refusal = "Tabela nije napravljena: " + refusal.substr(printed.size());
        out.message = refusal;
        return out; // the workbook is dropped unwritten
    }
    // Closing can still fail, so success is reported after it and not after the last row.
    if (!wb.close()) {
        out.message = wb.error();
        return out;
    }
    out.written = true;
    return out;
}

} // namespace tolvera::sheets
