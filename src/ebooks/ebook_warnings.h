#pragma once
// The warnings of one e-book run, each about a record (or the company) and
// the fields of its line it explains. After the run the check of the file
// tells a fault of the books, which the writer warned about, from a fault of
// the program, which it did not.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/date.h"
#include "ebooks/ebook_check.h"
#include "ebooks/ebooks.h"

namespace tolvera::ebooks {

struct RunStart;

// What is wrong with a partner's four fields of a line, found once per
// partner and run.
enum PartnerFault : std::uint16_t {
    TaxMissing = 1,
    TaxBadForm = 2,
    IdMissing = 4,
    IdBadForm = 8,
    NameNotCp1250 = 32,
    SeatNotCp1250 = 64,
    // A ';' in the field, written as ','.
    SemicolonInName = 128,
    SemicolonInSeat = 256,
    SemicolonInTax = 512,
    SemicolonInId = 1024,
};
// Of the texts as the line carries them: name, seat, tax number cut to 12,
// identification number cut to 13; each ';' in them is made a ',' first.
std::uint16_t partnerFaults(std::string& name, std::string& seat, std::string& tax, std::string& id);

constexpr std::uint32_t fieldBit(int field) { return 1u << field; }
constexpr std::uint32_t kWholeLine = ~0u;

class RunWarnings {
public:
    // `format` is the book's; `book` is "KIF-a" or "KUF-a". `keepLines`:
    // result.lines gets an origin per line written.
    RunWarnings(EbookResult& result, const EbookFormat& format, const char* book, bool keepLines = true);

    const EbookFormat& format() const { return format_; }

    // Shows "<text><red> Redni broj KIF-a" and notes that it explains
    // `fields` of the line about to be written.
    void record(const char* text, std::int32_t red, std::uint32_t fields);

    // The fields of the partner's part of the line.
    std::uint32_t partnerFields() const;

    // The warnings on the header: the company's tax number and the period.
    void header(const RunStart& run);

    // The warnings beyond the writer's own checks that keep a line from
    // passing the check: an invoice type outside 1..5, a missing date of the
    // document or declaration, the partner's numbers, a text that is not
    // Windows-1250; and each ';' written as ','. `number` is the document
    // number as written, `numberSemicolon` whether it had a ';'.
    // `partnerFaults` is 0 for a missing partner (the writer warns about
    // that itself).
    void line(std::int32_t red, int type, bool declaration, std::string_view number, bool numberSemicolon,
              Date documentDate, std::uint16_t partnerFaults);

    // The line of record `red` is in the file; the warnings noted since
    // the last line go with it.
    void written(std::int32_t red);

private:
    EbookResult& result_;
    const EbookFormat& format_;
    const char* book_;
    bool keepLines_;
    std::uint32_t pending_ = 0;
};

} // namespace tolvera::ebooks
