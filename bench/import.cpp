// Import of a whole KUF book from CSV: 10^5 records with every field filled,
// into an empty data directory, all in one transaction.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "dictionary/csv_transfer.h"
#include "dictionary/station.h"

namespace {

std::string kufCsv(int records) {
    std::string s =
        "KU_PRE;KU_RAJ;KU_RED;KU_TPF;KU_BRJ;KU_VRS;KU_VPR;KU_DAD;KU_DAO;KU_DAP;KU_JCI;KU_DJC;KU_DAU;KU_DOB;"
        "KU_INP;KU_IZN;KU_IZP;KU_IUP;KU_UPO;KU_UPN;KU_IFB;KU_IRS;KU_IDB;KU_ICA;KU_PRZ1;KU_ZAT;KU_OST;KU_AKC;KU_PRV\r\n";
    std::mt19937 rng(42);
    for (int i = 0; i < records; ++i) {
        int company = 1 + i % 20, day = 1 + i % 28, month = 1 + (i / 28) % 12;
        std::ostringstream l;
        l << company << ';' << rng() % 50 << ';' << (i / 20 + 1) << ';' << 1 + i % 5 << ";Račun-" << i << ";1;0;"
          << day << '.' << month << ".2012;" << day << '.' << month << ".2012;" << day << '.' << month << ".2012;"
          << "JCI-Š" << i % 1000 << ";;;" << rng() % 5000 << ';';
        long long cents = rng() % 100000000;
        l << cents / 100 << '.' << cents % 100 << ';' << (cents * 117 / 100) / 100 << ".00";
        for (int k = 0; k < 13; ++k) l << ';' << (cents % (1000 + k)) << ".5";
        l << "\r\n";
        s += l.str();
    }
    return s;
}

void BM_ImportKuf(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string csv = kufCsv(n);
    const auto dir = std::filesystem::temp_directory_path() / ("tolvera-bench-import-" + std::to_string(::getpid()));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        state.ResumeTiming();
        tolvera::Station st(dir);
        auto r = tolvera::importCsv(st, "KUFPED", csv);
        if (!r.ok() || r.stored != n) state.SkipWithError(r.ok() ? "not all stored" : r.problems.front().text().c_str());
    }
    std::filesystem::remove_all(dir);
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(csv.size()));
}
BENCHMARK(BM_ImportKuf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportKuf(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto dir = std::filesystem::temp_directory_path() / ("tolvera-bench-export-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        tolvera::Station st(dir);
        tolvera::importCsv(st, "KUFPED", kufCsv(n));
    }
    for (auto _ : state) {
        tolvera::Station st(dir);
        std::ostringstream out;
        tolvera::exportCsv(st, "KUFPED", out);
        benchmark::DoNotOptimize(out.str().size());
    }
    std::filesystem::remove_all(dir);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ExportKuf)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
