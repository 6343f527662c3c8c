#pragma once
// The electronic books for the tax administration: e-KIF (outgoing invoices)
// and e-KUF (incoming invoices) of one company for one tax period.
//
// A writer reads the selection G1.W1_PRE, G1.W1_DATOD and G1.W1_DATDO once
// at its start, walks the book through the station it is given, builds the
// lines in the work file and publishes the submission file in the e-book
// folder. The electronic books window only sets the selection, shows the
// line counter and the run time, and closes when the writer returns.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "base/date.h"
#include "ebooks/ebook_encoding.h"

namespace tolvera {

class Station;

// The moment a run takes for its header: today's date and the time of day.
using EbookClock = DateTime;

// The file calls that make the submission lasting, each empty one being
// the system's own (platform::syncFile, platform::replaceFile): a test puts
// its own in to see their order, to make one fail, or to change the work
// file after its last line and before it is copied.
struct EbookFileCalls {
    std::function<void(const std::filesystem::path& work)> beforeCopy;
    std::function<bool(std::FILE*, std::error_code&)> sync;
    std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code&)> rename;
};

// What the electronic books window hands a writer besides the selection.
// The callbacks run on the writer's thread (a worker, when the window runs
// the writer on one).
struct EbookParams {
    // L1:W1_BRD, the file number within the tax period: 0..99.
    int W1_BRD = 0;
    // The submission file's character set (the work file stays Windows-1250).
    EbookEncoding encoding = EbookEncoding::Utf8;
    // L1:W1_BRSSL after each invoice line: the window's growing counter.
    std::function<void(std::int32_t)> onLine;
    // L1:W1:VRI, the run time hh:mm:ss, once when the run takes it.
    std::function<void(const std::string&)> onTime;
    // Keep, per invoice line, what the check of the written file needs
    // (EbookResult::lines); a run whose lines go elsewhere needs none.
    bool keepLineOrigins = true;
    // The clock of the header; empty means localDateTime().
    std::function<EbookClock()> clock;
    // How long a run waits for another run of the same book (in this or
    // another copy of the program) to give back the work file.
    std::chrono::milliseconds turnWait{10000};
    // Set by another thread to end the run before its next invoice line
    // (the window closes, the program ends): no file is written then.
    const std::atomic<bool>* stop = nullptr;
    EbookFileCalls fileCalls;
    // The most bytes of one submission file, its header and closing line
    // included (the portal takes 5 MB): a period with more lines goes on in
    // the next file number, each file with its own header and closing line.
    std::uintmax_t fileLimit = 5u * 1024 * 1024;
    // The e-KUF puts up to this many records of the period in order in
    // memory (about 250 bytes each); a longer period is put in order by the
    // database, which is slower.
    std::size_t sortedInMemory = 1u << 16;
};

// The record behind an invoice line and the fields of the line the writer
// warned about: bit k for field k, bit 0 for the line as a whole.
struct EbookLineOrigin {
    std::int32_t record = 0; // KI:KI_RED, KU:KU_RED
    std::uint32_t warned = 0;
};

struct EbookResult {
    bool written = false;          // the submission files are in place, whole
    std::filesystem::path file;    // the (first) submission file; its would-be name when a later step failed
    // Every submission file written, in order of their file numbers, and
    // the number of the invoice lines before each (an index into `lines`).
    std::vector<std::filesystem::path> files;
    std::vector<std::size_t> linesBefore;
    std::int32_t W1_BRSSL = 0;     // invoice lines in the files
    std::string W1_VRI;            // run time, hh:mm:ss
    EbookEncoding encoding = EbookEncoding::Utf8; // of the submission file
    // For the check of the written file (checkWrittenEbook): the header's
    // fields warned about, and one origin per invoice line in file order.
    std::uint32_t headerWarned = 0;
    std::vector<EbookLineOrigin> lines;
};

// "Posao je korektno obavljen - kreiran je file", shown when a file was written.
extern const char* const kEbookDone;

// Each check message and each failure goes through errors().notify(); the
// success message is shown only when the submission file is in place.
// Then checkWrittenEbook(result) (ebook_written_check.h) checks the file
// written; the caller shows its messages after the writer's.
EbookResult FormiranjeEKIF(Station& st, const EbookParams& p = {});
EbookResult FormiranjeEKUF(Station& st, const EbookParams& p = {});

} // namespace tolvera
