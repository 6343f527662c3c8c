#pragma once
// One sheet of an Excel workbook (.xlsx), written row by row in constant
// memory: typed cells (texts, codes, amounts with two decimals shown
// 1.234,56, dates shown dd.mm.yyyy), the heading rows frozen, each column as
// wide as its widest cell. The file appears whole or not at all.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "base/decimal.h"
#include "base/temporary_file.h"

typedef struct lxw_workbook lxw_workbook;
typedef struct lxw_worksheet lxw_worksheet;
typedef struct lxw_format lxw_format;

namespace tolvera::sheets {

class Workbook {
public:
    // Starts the workbook in a temporary file of its own beside `file`
    // (see TemporaryFile). `sheet` names its one sheet.
    Workbook(const std::filesystem::path& file, std::string_view sheet);
    // An unclosed workbook leaves nothing behind.
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // The first fault, in Bosnian; empty while all is well.
    const std::string& error() const { return error_; }

    // The row the cells go to, from 0; rows are written in order.
    std::uint32_t row() const { return row_; }
    void nextRow() { ++row_; }

    // Title and Note overhang into the cells beside them: they do not
    // widen their column.
    enum class Look { Plain, Bold, Heading, Title, Note };
    void text(int col, std::string_view utf8, Look look = Look::Plain);
    void text1250(int col, std::string_view cp1250, Look look = Look::Plain);
    // A code or count; `digits` leading zeros kept in the display (2: "01").
    void number(int col, std::int64_t v, int digits = 0);
    // Shown with two decimals; an amount a double cannot hold to the cent
    // is written as text rather than rounded.
    void amount(int col, Decimal d, Look look = Look::Plain);
    // Empty for no date.
    void date(int col, Date d);
    // The sum of the column over rows [first, last] as a formula that sums
    // what a filter leaves shown, with `value` as its result.
    void total(int col, std::uint32_t first, std::uint32_t last, Decimal value);

    // The heading row: its lines wrap, and it is as high as its lines.
    void headingHeight(int lines);
    // Rows above `row` stay in view.
    void freezeAbove(std::uint32_t row);

    // Writes the workbook and gives it its name once it is on the disk.
    // Returns false after error() is set; the temporary file is then gone
    // and a file of that name is as it was.
    bool close();

private:
    std::filesystem::path file_;
    TemporaryFile part_;
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    lxw_format *bold_ = nullptr, *heading_ = nullptr, *amount_ = nullptr, *amountBold_ = nullptr,
               *date_ = nullptr, *digits_[5] = {};
    std::uint32_t row_ = 0;
    std::string error_;
    std::vector<std::uint16_t> widths_; // characters of the widest cell, per column
    void fail(int code, const char* what);
    void width(int col, std::size_t chars);
};

} // namespace tolvera::sheets
