// `tolvera-cli ekuf` and `ekif` of a month on the office's books (office.h),
// each a process as the user runs it, beside its limit, a process too
// (bench/limit/ebook_limit.c): a program in C on SQLite's interface alone
// that writes the same file byte for byte (the same rows in the same
// order, the e-KUF's read through the receipt-date index and put in order in
// memory as the program does, the partner joined, the texts in the e-book's
// encoding, header, closing line, the file synced and renamed into place,
// the folder synced) and does nothing else. What the program does beyond
// that is its own to pay: loading, the structure checks of the three files
// it opens, the value check of every field it reads, the writers' warnings,
// the work file the lines pass through and its copy to the submission, the
// check of the written file.
//
// Each comparison runs with the e-book folder on the disk, as the user has
// it, and on a memory file system, where syncing costs nothing. The e-KUF
// selects by the date of receipt: the month of a company with 10^4 KUF
// records and of one with 10^6 should cost about the same.
//
// TOLVERA_BENCH_CLI names another tolvera-cli to measure (an older build),
// TOLVERA_BENCH_DIR the folder of the office's books.
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "office.h"
#include "side_by_side.h"
#include "support/process.h"

namespace {

using namespace tolvera;
namespace fs = std::filesystem;

// The e-books' encoding when no setting names one: the limit writes it too
// (TOLVERA_BENCH_ENCODING names another, for an older build).
std::string encoding() {
    const char* e = std::getenv("TOLVERA_BENCH_ENCODING");
    return e && *e ? e : "utf-8";
}

std::string cli() {
    const char* c = std::getenv("TOLVERA_BENCH_CLI");
    return c && *c ? c : TOLVERA_CLI;
}

fs::path folderFor(bool memory, const std::string& who) {
    fs::path f = memory ? fs::path("/dev/shm") / ("tolvera-bench-ebooks-" + std::to_string(::getpid())) / who
                        : office::books() / ("Tolvera-" + who);
    fs::create_directories(f);
    return f;
}

std::string dmy(Date d) { return d.dmy(); }

// The file without the header's date and time of writing, which differ
// from run to run.
std::string withoutStamp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string t = s.str();
    const std::size_t eol = t.find("\r\n");
    std::size_t cut = eol;
    for (int i = 0; i < 2 && cut != std::string::npos; ++i) cut = t.rfind(';', cut - 1);
    if (cut == std::string::npos || eol == std::string::npos) return t;
    return t.erase(cut, eol - cut);
}

void compare(benchmark::State& state, bool kuf) {
    const std::int32_t company = static_cast<std::int32_t>(state.range(0));
    const bool memory = state.range(1) == 1;
    const fs::path real = folderFor(memory, "real"), limit = folderFor(memory, "limit");
    const std::string from = dmy(office::measuredFrom()), to = dmy(office::measuredTo());
    const auto& shape = office::kCompanies[static_cast<std::size_t>(company - 11)];
    const std::string what = std::string(kuf ? "e-KUF" : "e-KIF") + " of March 2022, company of " +
                             std::to_string(kuf ? shape.kuf : shape.kif) + (kuf ? " KUF" : " KIF") + " records, folder " +
                             (memory ? "in memory" : "on disk");
    const std::string c = std::to_string(company);
    bench::sideBySide(
        state, what,
        [&] {
            setenv("TOLVERA_FOLDER", real.c_str(), 1);
            return bench::runProcess(cli(), {kuf ? "ekuf" : "ekif", "--company", c, "--from", from, "--to", to, "--file", "1"},
                                     office::books())
                       .exitCode == 0;
        },
        [&] {
            setenv("TOLVERA_FOLDER", limit.c_str(), 1);
            return bench::runProcess(EBOOK_LIMIT, {kuf ? "kuf" : "kif", c, from, to, "1", encoding()}, office::books()).exitCode == 0;
        });
    // The company's tax number (office.h) names the file.
    const std::string name = std::to_string(200000000000LL + company) + "_2203_" + (kuf ? "1" : "2") + "_01.csv";
    if (withoutStamp(real / name) != withoutStamp(limit / name)) state.SkipWithError("the e-book and its limit wrote different files");
    if (memory) fs::remove_all(real.parent_path());
    setenv("TOLVERA_FOLDER", (office::books() / "Tolvera").c_str(), 1);
}

void BM_EKUF(benchmark::State& state) { compare(state, true); }
void BM_EKIF(benchmark::State& state) { compare(state, false); }

void sizes(benchmark::internal::Benchmark* b) {
    for (int memory : {0, 1})
        for (int c : {office::kSmall, office::kMiddle, office::kLarge}) b->Args({c, memory});
}
BENCHMARK(BM_EKUF)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
BENCHMARK(BM_EKIF)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    office::books();
    benchmark::RunSpecifiedBenchmarks();
    bench::printSummary();
    // The month against the company's size: the large company's month over the small one's.
    const auto& all = bench::compared();
    for (const char* book : {"e-KUF", "e-KIF"})
        for (const char* where : {"on disk", "in memory"}) {
            const bench::Compared *small = nullptr, *large = nullptr;
            for (const auto& c : all) {
                if (c.what.rfind(book, 0) != 0 || c.what.find(where) == std::string::npos) continue;
                if (c.what.find("of 10000 ") != std::string::npos) small = &c;
                if (c.what.find("of 1000000 ") != std::string::npos || c.what.find("of 300000 ") != std::string::npos) large = &c;
            }
            if (small && large)
                std::printf("%s, folder %s: the large company's month / the small one's = %.2f\n", book, where, large->realMs / small->realMs);
        }
    benchmark::Shutdown();
    return 0;
}
