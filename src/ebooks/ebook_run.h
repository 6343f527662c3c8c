#pragma once
// What the e-KIF and e-KUF writers share: the start of a run (selection,
// period, company, run time) and the header and file name built from it.
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/date.h"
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

// "<text>: <n> Redni broj KIF-a" and the like, through the error manager.
void warn(const char* text, std::int32_t sequence, const char* book);

} // namespace tolvera::ebooks
