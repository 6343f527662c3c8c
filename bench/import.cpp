// tolvera-cli import and export of a KUF book as a user runs them: the
// program as its own process, the CSV file on disk, the export written to a
// file on disk. Each beside its limit in the same run, also a process of its
// own on the same files (bench/limit/transfer_limit.cpp): the best SQLite
// insert, resp. SELECT, of the same records, committed with the same
// journal and the same syncs.
//
// The export's limit checks every value it reads against its field, as every
// read of the program does (a damaged record stops the export with its
// message): an export that writes what no import would take back is no
// export of the book.
//
// What the program does and the limit does not, all of it part of the job:
// it checks the file's structure and keys when it opens it; it maps the
// header's names to fields (the limit takes only the layout's order); it
// checks every value as a record of the file (each letter held by
// Windows-1250, amounts within their digits, a duplicate key reported with
// its line) and carries on past a bad line to report the later ones.
// Neither maps the file into memory (SQLite's mmap_size): the program keeps
// its files also on network shares, where that is not safe; the export of
// 10^6 records with it took about 12 % less in the sqlite3 shell.
//
// Both import into a copy of the same empty file. The import's peak memory
// (the process's own) at 10^4, 10^5 and 10^6 records: the file is read as
// it goes in, so the peak should not grow with the file.
//
// The CSV files and the books are made once into TOLVERA_BENCH_DIR (default:
// a folder in the temporary directory) and kept.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "dictionary/station.h"
#include "kuf_csv.h"
#include "side_by_side.h"
#include "support/process.h"

namespace fs = std::filesystem;
using namespace tolvera;

namespace {

using kufcsv::csvFile;
using kufcsv::root;

// An empty KUFPED file of the engine's making, copied for each run.
const fs::path& emptyBook() {
    static const fs::path p = [] {
        const fs::path d = root() / "empty";
        fs::remove_all(d);
        fs::create_directories(d);
        Station st(d);
        st.KU.open();
        st.KU.close();
        return d / "KUFPED.sqlite";
    }();
    return p;
}

fs::path freshFolder(const std::string& name) {
    const fs::path d = root() / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

std::map<int, long> gPeakKiB, gLimitPeakKiB;

void BM_Import(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const fs::path& csv = csvFile(n);
    emptyBook();
    long peak = 0, limitPeak = 0;
    bench::sideBySide(
        state, "import of " + std::to_string(n) + " KUF records from a CSV file on disk",
        [&] {
            const fs::path d = freshFolder("real");
            fs::copy_file(emptyBook(), d / "KUFPED.sqlite");
            bench::Process p = bench::runProcess(TOLVERA_CLI, {"import", "KUFPED", csv.string()}, d);
            peak = std::max(peak, p.peakKiB);
            return p.exitCode == 0;
        },
        [&] {
            const fs::path d = freshFolder("limit");
            fs::copy_file(emptyBook(), d / "KUFPED.sqlite");
            bench::Process p = bench::runProcess(TRANSFER_LIMIT, {"import", csv.string(), "KUFPED.sqlite"}, d);
            limitPeak = std::max(limitPeak, p.peakKiB);
            return p.exitCode == 0;
        });
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    gPeakKiB[n] = peak;
    gLimitPeakKiB[n] = limitPeak;
}
BENCHMARK(BM_Import)->Arg(10000)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)->Arg(1000000)->Iterations(2)->Unit(benchmark::kMillisecond);

// The book the export reads: the CSV of `n` records imported once.
const fs::path& bookOf(int n) {
    static std::map<int, fs::path> made;
    if (auto it = made.find(n); it != made.end()) return it->second;
    const fs::path d = root() / ("book-" + std::to_string(n));
    if (!fs::exists(d / "imported")) {
        fs::remove_all(d);
        fs::create_directories(d);
        if (bench::runProcess(TOLVERA_CLI, {"import", "KUFPED", csvFile(n).string()}, d).exitCode != 0) std::abort();
        std::ofstream(d / "imported") << "yes\n";
    }
    return made[n] = d;
}

bool sameBytes(const fs::path& a, const fs::path& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::vector<char> ba(1 << 20), bb(1 << 20);
    while (fa && fb) {
        fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
        fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
        if (fa.gcount() != fb.gcount() || std::memcmp(ba.data(), bb.data(), static_cast<std::size_t>(fa.gcount())) != 0) return false;
    }
    return fa.eof() && fb.eof();
}

void BM_Export(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const fs::path& d = bookOf(n);
    bench::sideBySide(
        state, "export of " + std::to_string(n) + " KUF records to a CSV file on disk",
        [&] { return bench::runProcess(TOLVERA_CLI, {"export", "KUFPED"}, d, root() / "export-real.csv").exitCode == 0; },
        [&] { return bench::runProcess(TRANSFER_LIMIT, {"export", "KUFPED.sqlite"}, d, root() / "export-limit.csv").exitCode == 0; });
    if (!sameBytes(root() / "export-real.csv", root() / "export-limit.csv"))
        state.SkipWithError("the export and the limit wrote different files");
}
BENCHMARK(BM_Export)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    bench::printSummary();
    for (auto [n, kib] : gPeakKiB)
        std::printf("import of %d records: peak memory of tolvera-cli %.1f MiB (the limit's process %.1f MiB)\n", n,
                    static_cast<double>(kib) / 1024.0, static_cast<double>(gLimitPeakKiB[n]) / 1024.0);
    if (gPeakKiB.count(10000) && gPeakKiB.count(1000000))
        std::printf("peak at 10^6 / peak at 10^4 = %.2f\n", static_cast<double>(gPeakKiB[1000000]) / static_cast<double>(gPeakKiB[10000]));
    benchmark::Shutdown();
    return 0;
}
