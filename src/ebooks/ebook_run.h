#pragma once
// What the e-KIF and e-KUF writers share: the start of a run (selection,
// period, company, run time), the header and file name built from it, the
// counting and totalling of the invoice lines and the end of the file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <unordered_map>

#include "base/date.h"
#include "base/decimal.h"
#include "dictionary/file.h"
#include "dictionary/records/pkomit.h"
#include "ebooks/ebook_forms.h"
#include "ebooks/ebook_lines.h"
#include "ebooks/ebook_output.h"
#include "ebooks/ebooks.h"

namespace tolvera::ebooks {

struct RunStart {
    std::int32_t company = 0;
    Date from, to;            // both ends included
    std::string period;       // YYMM
    EbookClock now;
    std::string time;         // hh:mm:ss
    std::string taxNumber;    // PPO:U1_POB without trailing blanks (Windows-1250)
    bool companyFound = true; // false after "Preduzeće nije pronađeno"
};

// Reads the selection once, checks the file number, fetches the company
// (warning when it is missing) and takes the run time. False, after its
// message, when the run cannot start.
bool startRun(Station& st, const EbookParams& p, const std::string& book, RunStart& r, EbookResult& out);

// "1;<tax number cut to 12>;<YYMM>;<kind>;<NN>;<yyyy-mm-dd>;<hh:mm:ss>"
Line headerLine(const RunStart& r, char kind, int fileNumber);

// <folder>/<tax number>_<YYMM>_<kind>_<NN>.csv
std::filesystem::path submissionPath(const std::filesystem::path& folder, const RunStart& r, char kind, int fileNumber);

// The e-book's files as the lines' destination: the work file prepared and
// the submission name in result.file when the run begins, each line added
// to the work file, the submission published whole at the end, the work
// file emptied and the success message shown.
class EbookFileSink : public LineSink {
public:
    // `book` names the book in messages ("E-KIF"); `kind` is '2' or '1'.
    EbookFileSink(FileInstance& work, Str<5000>& field, std::string book, char kind, const EbookParams& p,
                  EbookResult& result);
    bool begin(const RunStart& run) override;
    bool add(const Line& line, LineKind kind) override;
    void broken(const std::string& reason) override;
    void end() override;
    std::uintmax_t limit() const override { return p_.fileLimit; }
    std::uintmax_t bytes(const Line& line) const override;
    bool nextFile(int number) override;
private:
    EbookOutput out_;
    const RunStart* run_ = nullptr;
    char kind_;
    const EbookParams& p_;
    EbookResult& result_;
};

// The files of a run: the header, the invoice lines, each ending with its
// amounts, and the closing line "3;<column totals>;<invoice lines>". When
// the next line would make a file larger than the sink's limit, the file
// ends before it with its own closing line and the lines go on in the next
// file number under a header of its own; sequence numbers go on across the
// files. A file number past 99 stops the run before any file is written.
class BookFiles {
public:
    BookFiles(LineSink& sink, const RunStart& run, char kind, const EbookParams& p, EbookResult& result,
              std::size_t amounts);
    // The first file's header.
    bool begin();
    // One invoice line: its amounts appended, then added to the totals of
    // the file it goes to; counted in result.W1_BRSSL, shown through p.onLine.
    bool add(Line& l, std::span<const Decimal> amounts);
    // The end of a run, after the walk of `bookFile` (KIFPED, KUFPED). A
    // read error must not pass for the end of the book: the lines would
    // lack the rest of the period, so the sink hears that the run broke.
    void finish(bool readFailed, const char* bookFile);

private:
    LineSink& sink_;
    const RunStart& run_;
    const char kind_;
    const EbookParams& p_;
    EbookResult& result_;
    std::vector<Total> totals_; // of the file at hand
    std::int32_t lines_ = 0;    // invoice lines of the file at hand
    std::uintmax_t bytes_ = 0;  // bytes of the file at hand so far
    int number_;
    Line closing(std::span<const Decimal> more = {}) const;
    bool fits(std::uintmax_t size, std::span<const Decimal> amounts) const;
    bool header();
};

// The partner's four fields of a line (name, seat, tax number cut to 12,
// identification number cut to 13), read from PKOMIT once per partner and
// run: a book names the same partners over and over.
struct Partner {
    std::string name, seat, tax, id;
    std::uint16_t faults = 0; // PartnerFault bits (ebook_warnings.h)
};
class Partners {
public:
    // The partners of one state for the whole run, read without taking a
    // lock per partner; the file must be open. With the book and its field
    // that names the partner (set up before the book's snapshot), the walk
    // of the book brings each record's partner with it.
    explicit Partners(File<PKOMIT>& pko, FileInstance* book = nullptr, int partnerField = -1);
    ~Partners();
    Partners(const Partners&) = delete;
    Partners& operator=(const Partners&) = delete;
    // nullptr when no partner has the code or the partner could not be read
    // (readFailed()).
    const Partner* find(std::int32_t code);
    // A read error is no missing partner: the run must stop with failure().
    bool readFailed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
private:
    File<PKOMIT>& pko_;
    ReadSnapshot state_;
    FileInstance* book_ = nullptr; // joined to PKOMIT while the run lasts
    std::string failure_;
    std::unordered_map<std::int32_t, Partner> found_;
    std::unordered_map<std::int32_t, bool> missing_;
};
// The partner's four fields, empty for a partner that is missing.
void addPartner(Line& l, const Partner* p);

// "<text>: <n> Redni broj KIF-a" and the like, through the error manager.
void warn(const char* text, std::int32_t sequence, const char* book);

} // namespace tolvera::ebooks
