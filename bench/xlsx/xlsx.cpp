// tolvera-cli xlsx on a selection of 10^5 KUF records (one company's month
// in a file of two companies), beside the e-KUF of the same selection:
// wall time and the peak memory of each run as its own process, and the
// same for a selection of 10^4, to show that memory does not grow with the
// rows. Reports xlsx/e-book and the memory of both sizes at the end.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/text.h"
#include "dictionary/station.h"
#include "support/suppliers.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace tolvera;

namespace {

constexpr int kLarge = 5, kLargeRecords = 100000; // the company of 10^5 records
constexpr int kSmall = 6, kSmallRecords = 10000;
constexpr int kSuppliers = 2000;

struct Books {
    fs::path dir;
    Books() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("tolvera-bench-xlsx-" + std::to_string(rd()));
        fs::create_directories(dir / "Tolvera");
        setenv("TOLVERA_FOLDER", (dir / "Tolvera").c_str(), 1);
        Station st(dir);
        st.PPO.open();
        for (int c : {kLarge, kSmall}) {
            st.PPO.clear();
            st.PPO.U1_PRE = c;
            st.PPO.U1_NPR = *toCp1250("Preduzeće " + std::to_string(c) + " d.o.o.");
            st.PPO.U1_POB = "44001234567" + std::to_string(c);
            st.PPO.insert();
        }
        st.PPO.close();
        bench::addSuppliers(st, kSuppliers);
        st.KU.open();
        std::mt19937 rng(7);
        const Date first = *Date::fromYmd(2012, 3, 1);
        {
            Transaction t(st.KU);
            for (auto [company, records] : {std::pair{kLarge, kLargeRecords}, std::pair{kSmall, kSmallRecords}})
                for (int red = 1; red <= records; ++red) {
                    auto& r = st.KU;
                    r.clear();
                    r.KU_PRE = company;
                    r.KU_RED = red;
                    r.KU_TPF = 1;
                    r.KU_VRS = 1;
                    r.KU_BRJ = "UF-" + std::to_string(rng() % 100000) + "/12";
                    r.KU_DAD = Date::fromDayNumber(first.dayNumber() + static_cast<int>(rng() % 28));
                    r.KU_DAP = Date::fromDayNumber(r.KU_DAD.dayNumber() + 2);
                    r.KU_DAO = r.KU_DAP;
                    r.KU_DOB = 1 + static_cast<int>(rng() % kSuppliers);
                    const std::int64_t base = 100 + static_cast<std::int64_t>(rng() % 100000000);
                    r.KU_INP = Decimal::fromCents(base);
                    r.KU_IZN = Decimal::fromCents(base * 117 / 100);
                    r.KU_IUP = Decimal::fromCents(base * 17 / 100);
                    r.KU_UPO = Decimal::fromCents(base * 17 / 100);
                    st.KU.insert();
                }
            t.commit();
        }
        st.KU.close();
    }
    ~Books() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Books& books() {
    static Books b;
    return b;
}

struct Run {
    double ms = 0;
    long peakKiB = 0; // the process's own peak resident memory (VmHWM)
};

// The peak resident memory of a running process; 0 once it has ended.
long vmHwm(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

// tolvera-cli with `args` in the books' folder, as its own process. With
// `watch`, its memory is read every 2 ms until it ends (the time then
// counts the watching too, so it is measured in runs of its own).
Run cli(const std::vector<std::string>& args, bool watch = false) {
    std::vector<std::string> all = {TOLVERA_CLI};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const fs::path here = fs::current_path();
    fs::current_path(books().dir);
    Run run;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    posix_spawn(&pid, TOLVERA_CLI, &fa, nullptr, argv.data(), environ);
    while (watch) {
        siginfo_t info{};
        waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (info.si_pid == pid) break;
        run.peakKiB = std::max(run.peakKiB, vmHwm(pid));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    fs::current_path(here);
    posix_spawn_file_actions_destroy(&fa);
    // ekuf exits 3 when the check finds an error; neither should here.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "tolvera-cli %s failed\n", args[0].c_str());
        std::exit(1);
    }
    return run;
}

std::vector<std::string> selection(int company) {
    return {"--company", std::to_string(company), "--from", "01.03.2012", "--to", "31.03.2012"};
}
std::vector<std::string> with(std::vector<std::string> a, std::initializer_list<std::string> more) {
    a.insert(a.end(), more);
    return a;
}
std::vector<std::string> ekuf(int company) {
    auto a = with(selection(company), {"--file", "1"});
    a.insert(a.begin(), "ekuf");
    return a;
}
std::vector<std::string> xlsx(const char* what, int company, bool file) {
    auto a = selection(company);
    if (file) a = with(a, {"--file", "1"});
    a = with(a, {"--out", (books().dir / "review.xlsx").string()});
    a.insert(a.begin(), what);
    a.insert(a.begin(), "xlsx");
    return a;
}

double gRatio = 0;
long gPeak[2] = {0, 0}; // KiB of xlsx ekuf at 10^4 and 10^5 records

// The e-book and the workbook of its lines in turn within each iteration,
// so that whatever else the machine is doing weighs on both alike.
void BM_XlsxOverEbook(benchmark::State& state) {
    const int company = state.range(0) == kLargeRecords ? kLarge : kSmall;
    double ebook = 0, sheet = 0;
    for (auto _ : state) {
        ebook += cli(ekuf(company)).ms;
        sheet += cli(xlsx("ekuf", company, true)).ms;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ebook_ms"] = ebook / n;
    state.counters["xlsx_ms"] = sheet / n;
    state.counters["xlsx/ebook"] = sheet / ebook;
    // Memory in runs of their own.
    const long ebookPeak = cli(ekuf(company), true).peakKiB, sheetPeak = cli(xlsx("ekuf", company, true), true).peakKiB;
    state.counters["ebook_MiB"] = ebookPeak / 1024.0;
    state.counters["xlsx_MiB"] = sheetPeak / 1024.0;
    if (company == kLarge) gRatio = sheet / ebook;
    gPeak[company == kLarge] = sheetPeak;
}

// The printed book's workbook of the same records (received in the period).
void BM_XlsxBook(benchmark::State& state) {
    double ms = 0;
    for (auto _ : state) ms += cli(xlsx("kuf1", kLarge, false)).ms;
    state.counters["xlsx_ms"] = ms / static_cast<double>(state.iterations());
    state.counters["xlsx_MiB"] = cli(xlsx("kuf1", kLarge, false), true).peakKiB / 1024.0;
}

BENCHMARK(BM_XlsxOverEbook)->Arg(kSmallRecords)->Arg(kLargeRecords)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_XlsxBook)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    books();
    benchmark::RunSpecifiedBenchmarks();
    if (gRatio > 0)
        std::printf("\nxlsx ekuf of %d records: xlsx/e-book = %.2f; peak memory %.1f MiB (%d records: %.1f MiB)\n",
                    kLargeRecords, gRatio, gPeak[1] / 1024.0, kSmallRecords, gPeak[0] / 1024.0);
    benchmark::Shutdown();
    return 0;
}
