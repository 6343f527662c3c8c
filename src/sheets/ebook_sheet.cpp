/*
 * Turns the lines of an e-book run into one worksheet, without writing the e-book. writeEbookSheet
 * looks up the format and hands a SheetSink to ekifLines or ekufLines, which pass it the lines.
 * The sink opens the workbook in begin, lays out one line per add and closes it in end, where
 * written becomes true. add and end use wb_ unchecked, so they need a begin that returned true and
 * no failure since, as a failure drops wb_. The first failure's message stays in the result.
 */
#include "sheets/ebook_sheet.h"

#include <charconv>
#include <memory>

#include "ebooks/ebook_check.h"
#include "ebooks/ebook_columns.h"
#include "ebooks/ebook_lines.h"
#include "ebooks/ebook_run.h"
#include "sheets/workbook.h"

namespace tolvera::sheets {

namespace {

using namespace ebooks;

// One field of a line in the cell its kind of value asks for; a text that
// is not of its kind stays as it is, as text.
void cell(Workbook& wb, int col, std::string_view text, FieldValue v) {
    if (text.empty()) return;
    std::int64_t n = 0;
    // The whole text must be digits, with at most a leading minus: "12a" stops early and a value
    // past 64 bits fails, so both end as the text cell below.
    const auto number = [&] {
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        return ec == std::errc() && end == text.data() + text.size();
    };
    switch (v) {
    case FieldValue::Number:
        if (number()) return wb.number(col, n);
        break;
    case FieldValue::Period:
        // "0124" is stored as 124, and the four-digit format shows the zero again.
        if (number()) return wb.number(col, n, 4);
        break;
    case FieldValue::TwoDigits:
        if (number()) return wb.number(col, n, 2);
        break;
    case FieldValue::Date:
        if (auto d = Date::parseIso(text); d && !d->isNull()) return wb.date(col, *d);
        break;
    case FieldValue::Amount:
        if (auto d = Decimal::parsePlain(text)) return wb.amount(col, *d);
        break;
    case FieldValue::Text: break;
    }
    wb.text1250(col, text);
}

class SheetSink : public LineSink {
public:
    SheetSink(const std::filesystem::path& file, const EbookFormat& book, const EbookParams& p, SheetResult& out)
        : file_(file), book_(book), p_(p), out_(out) {}

    bool begin(const RunStart& run) override {
        wb_ = std::make_unique<Workbook>(file_, book_.name);
        if (!wb_->error().empty()) return failed(wb_->error());
        const auto name = submissionPath({}, run, book_.kind, p_.W1_BRD).filename().u8string();
        wb_->text(0, std::string(book_.name) + " " + std::string(name.begin(), name.end()), Workbook::Look::Title);
        wb_->nextRow();
        return true;
    }

    bool add(const Line& l, LineKind kind) override {
        Workbook& wb = *wb_;
        switch (kind) {
        case LineKind::Header: header(l); break;
        case LineKind::Invoice: {
            const auto columns = invoiceColumns(book_);
            for (int k = 1; k <= l.fields() && k <= static_cast<int>(columns.size()); ++k)
                cell(wb, k - 1, l.field(k), columns[static_cast<std::size_t>(k - 1)].value);
            wb.nextRow();
            ++out_.rows;
            break;
        }
        case LineKind::Closing: closing(l); break;
        }
        // The cell methods return nothing; the workbook keeps its first fault, which is asked for
        // after each line so that the run can stop there.
        return wb.error().empty() || failed(wb.error());
    }

    void broken(const std::string& reason) override {
        failed("Tabela nije napravljena. " + reason);
    }

    void end() override {
        if (!wb_->close()) {
            failed(wb_->error());
            return;
        }
        out_.written = true;
    }

private:
    const std::filesystem::path file_;
    const EbookFormat& book_;
    const EbookParams& p_;
    SheetResult& out_;
    std::unique_ptr<Workbook> wb_;
    std::uint32_t first_ = 0; // the first invoice row

    bool failed(const std::string& why) {
        // Copied before the reset, because `why` may refer to the text inside the workbook that
        // the next line destroys. A later failure does not replace the first message.
        if (out_.message.empty()) out_.message = why;
        wb_.reset(); // nothing is left behind
        return false;
    }

    void header(const Line& l) {
        Workbook& wb = *wb_;
        const auto names = headerColumns();
        for (std::size_t i = 0; i < names.size(); ++i) wb.text(static_cast<int>(i), names[i].name, Workbook::Look::Heading);
        wb.nextRow();
        for (int k = 1; k <= l.fields() && k <= static_cast<int>(names.size()); ++k)
            cell(wb, k - 1, l.field(k), names[static_cast<std::size_t>(k - 1)].value);
        wb.nextRow();
        wb.nextRow();
        const auto columns = invoiceColumns(book_);
        for (std::size_t i = 0; i < columns.size(); ++i)
            wb.text(static_cast<int>(i), columns[i].name, Workbook::Look::Heading);
        wb.headingHeight(2);
        wb.freezeAbove(wb.row() + 1);
        wb.nextRow();
        // Row 0 holds the title, 1 and 2 the header's names and values, 3 stays blank and 4 has
        // the invoice headings, so the first invoice lands on row 5, just below the frozen part.
        first_ = wb.row();
    }

    // "3;<totals>;<count>": the totals under their columns, the count under
    // the sequence numbers.
    void closing(const Line& l) {
        Workbook& wb = *wb_;
        // With no invoices this is first_ - 1, which total() takes as an empty range and answers
        // with a plain amount.
        const std::uint32_t last = wb.row() - 1;
        const int n = l.fields();
        cell(wb, 0, l.field(1), FieldValue::Number);
        cell(wb, 2, l.field(n), FieldValue::Number);
        wb.text(kDocumentNumber - 1, "Ukupno (zaključni red)", Workbook::Look::Bold);
        // With n = 9 the totals are fields 2 to 8, and a + 2 < n stops before the count in field
        // 9.
        for (int a = 0; a < book_.amounts && a + 2 < n; ++a) {
            const int col = book_.firstAmount - 1 + a;
            if (auto total = Decimal::parsePlain(l.field(a + 2))) wb.total(col, first_, last, *total);
            else wb.text1250(col, l.field(a + 2));
        }
        wb.nextRow();
    }
};

} // namespace

SheetResult writeEbookSheet(Station& st, char kind, const EbookParams& p, const std::filesystem::path& file) {
    SheetResult out;
    const EbookFormat* book = formatOf(kind);
    if (!book) {
        out.message = "Tabela nije napravljena: nepoznata vrsta e-knjige.";
        return out;
    }
    EbookResult result;
    EbookParams params = p;
    params.keepLineOrigins = false; // no file to check: memory stays flat however many lines
    SheetSink sink(file, *book, params, out);
    if (kind == '2') ekifLines(st, params, sink, result);
    else ekufLines(st, params, sink, result);
    // Covers a run that came back without reaching end or leaving a reason, so that an unwritten
    // sheet has a message.
    if (!out.written && out.message.empty()) out.message = "Tabela nije napravljena.";
    return out;
}

} // namespace tolvera::sheets
