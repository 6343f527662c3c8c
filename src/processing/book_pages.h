#pragma once
// The pages of the four printed books (PrintKIFPED, PrintKUFPED,
// PrintKUFPED1, PrintKUFPED2): landscape, the page header, the framed
// column headings with their numbers, two-line rows each ending with a
// rule, and the totals band (with the import costs in PrintKUFPED2).
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/date.h"
#include "base/decimal.h"
#include "base/text.h"
#include "processing/book_printouts.h"
#include "shell/report_writer.h"

namespace tolvera {

class Station;

// What one printed row keeps of its record: few bytes a row, so a book of
// 10^5 rows stays small until its pages are drawn.
struct BookLine {
    std::int32_t ordinal = 0;
    Str<20> number;       // KI_BRJ / KU_BRJ
    Date date;            // KI_DAD / KU_DAD
    std::int32_t partner = 0;
    Str<50> partnerLine;  // L1:W1_DOB
    Str<25> id;           // PKO:U3_POB (KIF, 15) or PKO:U3_MBR (KUF)
    std::array<Decimal, 11> amounts{}; // in column order: 11 in the KIF book, 6 in the KUF books
};

// A column of the book: its number, heading lines, the row line it prints
// on and how many characters it holds.
struct BookColumn {
    enum Kind { Ordinal, Number, Date, Partner, Id, Amount };
    int number;
    std::array<const char*, 3> heading; // UTF-8; nullptr after the last line
    int line;                           // 1 or 2
    Kind kind;
    int positions;
    int amount = -1;                    // Amount: index into BookLine::amounts
};

const std::vector<BookColumn>& bookColumns(BookPrintout b);

// A printed row of a book as the pages keep it.
BookLine bookLine(const KifPrintRow& row);
BookLine bookLine(const KufPrintRow& row);
// The totals band in the order of BookLine::amounts.
std::array<Decimal, 11> bookTotals(const KifSums& t);
std::array<Decimal, 11> bookTotals(const KufSums& t);

// The import costs of PrintKUFPED2 under their labels, in the order printed.
struct ImportCostLine {
    const char* label; // "Iznos carine:" ...
    Decimal ImportCosts::*sum;
};
std::span<const ImportCostLine> importCostLines();

class BookPages : public report::BandReport {
public:
    BookPages(BookPrintout b, BookHeader header, const PrintoutSettings& s);

    void add(const BookLine& line);
    void addImportCosts(const KUFPED& r) { costs_.add(r); }

    BookPrintout book() const { return book_; }
    const BookHeader& bookHeader() const { return header_; }
    const std::vector<BookLine>& lines() const { return lines_; }
    // The totals band: the running sums of the amount columns.
    const report::RunningSums& sums() const { return sums_; }
    const ImportCosts& costs() const { return costs_; }
    // Font size of the rows, from the width of the columns.
    double size() const { return size_; }

protected:
    std::int64_t details() const override { return static_cast<std::int64_t>(lines_.size()); }
    double headerHeight() const override;
    double detailHeight() const override { return 2 * lineHeight_ + 2; }
    double totalsHeight() const override;
    void header(report::PageBuilder& b, double top, int pageNumber) const override;
    void detail(report::PageBuilder& b, double top, std::int64_t index) const override;
    void totals(report::PageBuilder& b, double top) const override;

private:
    struct Cell {
        double x, w; // the cell; the value sits inside with half a gap each side
    };
    void placeColumns();
    // Where a column's value goes, and the cell it heads.
    const Cell& cell(std::size_t column) const { return cells_[column]; }
    void value(report::PageBuilder& b, std::size_t column, double y, std::string text, report::Face face) const;
    double headingTier() const;

    BookPrintout book_;
    BookHeader header_;
    const std::vector<BookColumn>& columns_;
    std::vector<BookLine> lines_;
    report::RunningSums sums_;
    ImportCosts costs_;
    std::vector<Cell> cells_;
    double size_ = 7, lineHeight_ = 9, gap_ = 0, split_ = 0; // split_: where the second line's cells start
    double headingSize_ = 6;
};

// Reads the selection of book `b` and keeps its rows; `control` gets the
// progress and may cancel. A cancelled or refused run has no pages.
report::Collected collectBookPages(Station& st, BookPrintout b, const PrintoutSettings& s,
                                   report::RunControl* control = nullptr);

} // namespace tolvera
