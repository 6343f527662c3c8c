#pragma once
// What the e-KIF and e-KUF writers share: the start of a run (selection,
// period, company, run time) and the header and file name built from it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "base/date.h"
#include "dictionary/file.h"
#include "dictionary/records/pkomit.h"
#include "ebooks/ebooks.h"

namespace tolvera::ebooks {

struct RunStart {
    std::int32_t company = 0;
    Date from, to;            // both ends included
    std::string period;       // YYMM
    EbookClock now;
    std::string time;         // hh:mm:ss
    std::string taxNumber;    // PPO:U1_POB without trailing blanks (Windows-1250)
};

// Reads the selection once, checks the file number, fetches the company
// (warning when it is missing) and takes the run time. False, after its
// message, when the run cannot start.
bool startRun(Station& st, const EbookParams& p, const std::string& book, RunStart& r, EbookResult& out);

// "1;<tax number cut to 12>;<YYMM>;<kind>;<NN>;<yyyy-mm-dd>;<hh:mm:ss>"
std::string headerLine(const RunStart& r, char kind, int fileNumber);

// <folder>/<tax number>_<YYMM>_<kind>_<NN>.csv
std::filesystem::path submissionPath(const std::filesystem::path& folder, const RunStart& r, char kind, int fileNumber);

// The partner's four fields of a line (name, seat, tax number cut to 12,
// identification number cut to 13), read from PKOMIT once per partner and
// run: a book names the same partners over and over.
class Partners {
public:
    explicit Partners(File<PKOMIT>& pko) : pko_(pko) {}
    // "name;seat;tax;id", or nullptr when no partner has the code.
    const std::string* fields(std::int32_t code);
private:
    File<PKOMIT>& pko_;
    std::unordered_map<std::int32_t, std::string> found_;
    std::unordered_map<std::int32_t, bool> missing_;
};
// Four empty fields, for a partner that is missing.
inline const std::string kNoPartner = ";;;";

// "<text>: <n> Redni broj KIF-a" and the like, through the error manager.
void warn(const char* text, std::int32_t sequence, const char* book);

} // namespace tolvera::ebooks
