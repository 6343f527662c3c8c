/*
 * Writes a single-sheet workbook through libxlsxwriter into a temporary file that takes the real
 * name at the end. The constructor opens the library's workbook and makes the formats; the cell
 * methods write to the current row and note how wide their column must be; close sets the widths,
 * has the library write the file and commits it. With constant memory on, a row is flushed once a
 * later one begins, so cells cannot go back to an earlier row. The first fault stays in error_ and
 * keeps close from committing.
 */
#include "sheets/workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "base/text.h"

namespace fs = std::filesystem;

namespace tolvera::sheets {

namespace {

std::string pathText(const fs::path& p) {
    auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

// "A", "B", ... "Z", "AA", ...
std::string columnName(int col) {
    // Letters have no zero digit, hence the c - 1: column 25 gives Z, while 26 starts with c = 27,
    // gives an A, then c = 1 and another A: AA.
    std::string s;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

// Characters of a UTF-8 text, its widest line where it has several.
std::size_t displayWidth(std::string_view utf8) {
    std::size_t widest = 0, line = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted, so "č" is one wide, not
    // two.
    for (unsigned char c : utf8) {
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
        } else if ((c & 0xC0) != 0x80) {
            ++line;
        }
    }
    return std::max(widest, line);
}

// 1.234.567,89: digits, group marks, the decimal mark and a sign.
std::size_t amountWidth(std::int64_t cents) {
    // 123456789 cents have 7 whole digits, 2 group marks and 3 places for the decimal mark and
    // cents: 12. Dividing before negating keeps the lowest 64-bit value from overflowing.
    const std::size_t digits = std::to_string(cents < 0 ? -(cents / 100) : cents / 100).size();
    return digits + (digits - 1) / 3 + 3 + (cents < 0 ? 1 : 0);
}

// Amounts up to 2^53 hundredths (90 trillion) reach the sheet to the cent.
constexpr std::int64_t kExactCents = std::int64_t{1} << 53;

} // namespace

Workbook::Workbook(const fs::path& file, std::string_view sheet) : file_(file), part_(file) {
    const std::string folder = pathText(file.parent_path().empty() ? fs::path(".") : file.parent_path());
    // wb_ and ws_ stay null on this path, which makes the cell methods do nothing and close return
    // false.
    if (!part_.ok()) {
        error_ = "Tabela " + pathText(file_) + " nije napravljena: privremeni file se ne može napraviti u folderu " +
                 folder + ": " + part_.error().message();
        return;
    }
    // The library opens the file by its name, which is this run's alone.
    const std::string tmp = pathText(part_.path());
    // The rows wait on disk, in the workbook's folder, not in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(folder.c_str());
    wb_ = workbook_new_opt(tmp.c_str(), &options);
    if (!wb_) {
        error_ = "Tabela " + pathText(file_) + " nije napravljena: file se ne može napraviti.";
        return;
    }
    const std::string name(sheet);
    ws_ = workbook_add_worksheet(wb_, name.c_str());
    bold_ = workbook_add_format(wb_);
    format_set_bold(bold_);
    heading_ = workbook_add_format(wb_);
    format_set_bold(heading_);
    format_set_text_wrap(heading_);
    format_set_align(heading_, LXW_ALIGN_VERTICAL_TOP);
    // "#,##0.00" is shown with the user's marks: 1.234,56 in Bosnian.
    amount_ = workbook_add_format(wb_);
    format_set_num_format(amount_, "#,##0.00");
    amountBold_ = workbook_add_format(wb_);
    format_set_num_format(amountBold_, "#,##0.00");
    format_set_bold(amountBold_);
    date_ = workbook_add_format(wb_);
    format_set_num_format(date_, "dd.mm.yyyy");
    static const char* const kDigits[] = {"0", "0", "00", "000", "0000"};
    for (int i = 0; i < 5; ++i) {
        digits_[i] = workbook_add_format(wb_);
        format_set_num_format(digits_[i], kDigits[i]);
    }
    if (!ws_)
        error_ = "Tabela " + pathText(file_) + " nije napravljena: list \"" + name +
                 "\" se ne može napraviti (privremeni file u folderu " + folder + ").";
}

Workbook::~Workbook() {
    // Closing is also what frees the library's memory. The members are destroyed after this body,
    // so part_ still exists while the library writes its file.
    if (wb_) workbook_close(wb_); // the temporary file goes with part_
}

void Workbook::fail(int code, const char* what) {
    if (code == LXW_NO_ERROR || !error_.empty()) return;
    error_ = "Tabela " + pathText(file_) + " nije napravljena: " + what + " u redu " + std::to_string(row_ + 1) + ": " +
             lxw_strerror(static_cast<lxw_error>(code));
}

void Workbook::width(int col, std::size_t chars) {
    if (col < 0) return;
    // Zero marks a column with no measured cell. The cap of 60 keeps one long text from making its
    // column very wide.
    if (widths_.size() <= static_cast<std::size_t>(col)) widths_.resize(static_cast<std::size_t>(col) + 1, 0);
    auto& w = widths_[static_cast<std::size_t>(col)];
    w = static_cast<std::uint16_t>(std::max<std::size_t>(w, std::min<std::size_t>(chars, 60)));
}

void Workbook::text(int col, std::string_view utf8, Look look) {
    if (!ws_) return;
    if (utf8.empty()) return;
    const std::string s(utf8);
    lxw_format* f = look == Look::Bold || look == Look::Title ? bold_ : look == Look::Heading ? heading_ : nullptr;
    fail(worksheet_write_string(ws_, row_, static_cast<lxw_col_t>(col), s.c_str(), f), "tekst");
    if (look != Look::Title && look != Look::Note) width(col, displayWidth(utf8));
}

void Workbook::text1250(int col, std::string_view cp1250, Look look) { text(col, toUtf8(cp1250), look); }

void Workbook::number(int col, std::int64_t v, int digits) {
    if (!ws_) return;
    fail(worksheet_write_number(ws_, row_, static_cast<lxw_col_t>(col), static_cast<double>(v),
                                digits > 1 ? digits_[std::min(digits, 4)] : nullptr),
         "broj");
    width(col, std::max<std::size_t>(std::to_string(v).size(), static_cast<std::size_t>(digits)));
}

void Workbook::amount(int col, Decimal d, Look look) {
    if (!ws_) return;
    const std::int64_t c = d.cents();
    if (c > kExactCents || c < -kExactCents) {
        text(col, d.plain(), look);
        return;
    }
    fail(worksheet_write_number(ws_, row_, static_cast<lxw_col_t>(col), static_cast<double>(c) / 100,
                                look == Look::Bold ? amountBold_ : amount_),
         "iznos");
    width(col, amountWidth(c));
}

void Workbook::date(int col, Date d) {
    if (!ws_ || d.isNull()) return;
    // Days since 30.12.1899; before March 1900 the sheet's calendar counts
    // a day that never was, so such a date goes as text.
    static const std::int32_t kBase = Date::fromYmd(1899, 12, 30)->dayNumber();
    // 1 March 1900 is 61 days after kBase, the number Excel gives that day; from there on the two
    // counts agree.
    static const Date kFirst = *Date::fromYmd(1900, 3, 1);
    if (d < kFirst) {
        text(col, d.dmy());
        return;
    }
    fail(worksheet_write_number(ws_, row_, static_cast<lxw_col_t>(col), d.dayNumber() - kBase, date_), "datum");
    width(col, 10);
}

void Workbook::total(int col, std::uint32_t first, std::uint32_t last, Decimal value) {
    if (!ws_) return;
    const std::int64_t c = value.cents();
    // Without rows the range would run backwards: first 5 and last 4 would read E6:E5 in column E,
    // which takes in the total's own cell when that stands on row 5.
    if (first > last || c > kExactCents || c < -kExactCents) {
        amount(col, value, Look::Bold);
        return;
    }
    // Rows count from 0 here and from 1 in the formula: column 4, rows 5 to 9, gives
    // =SUBTOTAL(9,E6:E10). The given value is stored as its result, for programs that show it
    // without recalculating.
    const std::string column = columnName(col);
    const std::string formula =
        "=SUBTOTAL(9," + column + std::to_string(first + 1) + ":" + column + std::to_string(last + 1) + ")";
    fail(worksheet_write_formula_num(ws_, row_, static_cast<lxw_col_t>(col), formula.c_str(), amountBold_,
                                     static_cast<double>(c) / 100),
         "zbir");
    width(col, amountWidth(c));
}

void Workbook::headingHeight(int lines) {
    if (ws_) fail(worksheet_set_row(ws_, row_, 15.0 * lines, nullptr), "visina reda");
}

void Workbook::freezeAbove(std::uint32_t row) {
    if (ws_) worksheet_freeze_panes(ws_, row, 0);
}

bool Workbook::close() {
    if (!wb_) return false;
    // Widths are set last because only now is the widest cell known; 10 characters give a column
    // of 12, and the least is 6.
    if (ws_)
        for (std::size_t c = 0; c < widths_.size(); ++c)
            if (widths_[c]) worksheet_set_column(ws_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                                 std::max<int>(widths_[c], 4) + 2, nullptr);
    const lxw_error e = workbook_close(wb_);
    // The library has freed the workbook, even on failure; without this the destructor would close
    // it a second time.
    wb_ = nullptr;
    if (error_.empty() && e != LXW_NO_ERROR)
        error_ = "Tabela " + pathText(file_) + " nije napravljena: " + lxw_strerror(e);
    // Committed only after the library has finished the file and when no cell failed, so a faulty
    // sheet does not take the place of an existing one.
    if (error_.empty() && !part_.commit()) {
        const std::string why = part_.error().message();
        error_ = "Tabela " + pathText(file_) + " nije napravljena: " +
                 (part_.step() == TemporaryFile::Step::Replace
                      ? pathText(part_.path()) + " se ne može preimenovati u nju: " + why
                      : pathText(part_.path()) + " se ne može upisati: " + why);
    }
    return error_.empty();
}

} // namespace tolvera::sheets
