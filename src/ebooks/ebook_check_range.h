#pragma once
// The check of one range of an e-book's lines, independent of the other
// ranges once the book and the period are known, so that the ranges of a
// large file are checked side by side. What depends on the lines before and
// after (the place of the header and closing line, the sequence numbers
// across ranges, the column totals) is left to the merge in ebook_check.cpp.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ebooks/ebook_check.h"

namespace tolvera::ebooks::check {

using Cents = __int128;
constexpr int kMaxAmounts = 11;

// What the name says: <tax number>_<YYMM>_<kind>_<NN>.csv.
struct NameParts {
    bool ok = false;
    std::string period, kind, number;
};
NameParts parseName(const std::string& name);

// Known before any range is checked: from the name and the first line.
struct Context {
    NameParts name;
    const EbookFormat* book = nullptr;
    std::string refPeriod; // the period every invoice line must carry; empty when unknown
};

// The first line with content, `line` without its line end: the book and
// the period of its header, else those of the name.
void settle(Context& c, std::string_view line);
// The book when neither header nor name tells: the first invoice line's
// width, if it is that of a book.
void settleFromInvoiceLine(Context& c, std::string_view line);

// A line with content whose kind is not 2: the merge places the header and
// the closing line by these.
struct Marker {
    std::int64_t line;            // within the range, from 1
    char kind;                    // '1', '3', or 0 for a line of no kind
    std::int64_t invoicesBefore;  // invoice lines of the range before it
    std::string text;             // the whole line for '3'; field 1 for 0
};

struct RangeResult {
    std::string readError;
    std::int64_t lines = 0;
    std::vector<Finding> findings; // line numbers within the range
    std::int64_t errors = 0, warnings = 0;
    std::int64_t firstContent = 0;  // the first line with content, 0 for none
    std::vector<Finding> headerFindings; // of firstContent when it is a header
    std::int64_t invoiceLines = 0, firstInvoice = 0, lastInvoice = 0;
    std::vector<Marker> markers;
    Cents sums[kMaxAmounts] = {};
    bool sumUnknown[kMaxAmounts] = {};
    // Sequence numbers: those before the first valid one in the range count
    // on from the range before; the first valid one is checked by the merge.
    std::int64_t sequenceBefore = 0;
    bool sequenceSeen = false;
    std::int64_t sequenceLine = 0, sequenceValue = 0, sequenceNext = 0;
    std::string sequenceText;
    std::int64_t lfOnly = 0, lfOnlyLine = 0, loneCr = 0, loneCrLine = 0;
};

// Checks lines one after another and keeps at most `keep` findings.
class RangeChecker {
public:
    RangeChecker(const Context& c, bool fileStart, std::size_t keep);
    ~RangeChecker();
    RangeChecker(const RangeChecker&) = delete;
    RangeChecker& operator=(const RangeChecker&) = delete;

    // One line without its '\n'; `lf` tells whether one ended it. Up to 63
    // bytes after the line must be readable.
    void line(const char* p, std::size_t n, bool lf);
    // A line longer than any e-book line, left out.
    void tooLong(std::size_t limit);
    RangeResult finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The closing line, when it is the last line of the book: each total
// against the column it sums, the count against the invoice lines. `text`
// is the line's bytes; findings go to `out` with line number `line`.
void checkClosing(const Context& c, const std::string& text, std::int64_t line, const Cents* sums,
                  const bool* sumUnknown, std::int64_t invoiceLines, std::vector<Finding>& out);

Severity severityOf(Rule r);

} // namespace tolvera::ebooks::check
