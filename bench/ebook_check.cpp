// The check of an e-KUF as large as the portal takes one (5 MB), written
// by the e-KUF writer from a company's book, on one core, beside a plain
// read of the same file (its bytes read in blocks of 1 MiB, nothing else
// done). The goal is what a user feels: under 0.1 s.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/text.h"
#include "dictionary/error_manager.h"
#include "office.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "ebooks/ebook_check.h"
#include "ebooks/ebooks.h"
#include "support/suppliers.h"

namespace fs = std::filesystem;
using namespace tolvera;

namespace {

// About 5 MB of lines, the most one file holds.
constexpr int kRecords = 31000;
constexpr int kSuppliers = 2000;
constexpr int kCompany = 5;

using office::QuietSink;


// A month of one company's incoming invoices, as an office keeps them:
// suppliers with Bosnian names and seats, amounts of every size, a few
// customs declarations.
struct Book {
    fs::path dir, file;
    Book() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("tolvera-bench-check-" + std::to_string(rd()));
        fs::create_directories(dir / "Tolvera");
        setenv("TOLVERA_FOLDER", (dir / "Tolvera").c_str(), 1);
        Station st(dir);
        st.PPO.open();
        st.PPO.U1_PRE = kCompany;
        st.PPO.U1_POB = "440012345678";
        st.PPO.insert();
        st.PPO.close();

        bench::addSuppliers(st, kSuppliers);

        st.KU.open();
        std::mt19937 rng(42);
        const Date first = *Date::fromYmd(2012, 3, 1);
        {
            Transaction t(st.KU);
            for (int red = 1; red <= kRecords; ++red) {
                auto& r = st.KU;
                r.clear();
                r.KU_PRE = kCompany;
                r.KU_RED = red;
                r.KU_TPF = red % 50 == 0 ? 4 : 1;
                r.KU_BRJ = "UF-" + std::to_string(rng() % 100000) + "/12";
                if (r.KU_TPF == 4) {
                    r.KU_JCI = "C-" + std::to_string(red);
                    r.KU_DJC = Date::fromDayNumber(first.dayNumber() + static_cast<int>(rng() % 28));
                }
                r.KU_DAD = Date::fromDayNumber(first.dayNumber() + static_cast<int>(rng() % 28));
                r.KU_DAP = Date::fromDayNumber(r.KU_DAD.dayNumber() + 3);
                r.KU_DOB = 1 + static_cast<int>(rng() % kSuppliers);
                const std::int64_t base = 100 + static_cast<std::int64_t>(rng() % (rng() % 2 ? 1000000 : 1000000000));
                r.KU_INP = Decimal::fromCents(base);
                r.KU_IZN = Decimal::fromCents(base * 117 / 100);
                r.KU_IUP = Decimal::fromCents(base * 17 / 100);
                r.KU_UPO = Decimal::fromCents(base * 17 / 100);
                if (red % 10 == 0) r.KU_IFB = Decimal::fromCents(base % 1000);
                st.KU.insert();
            }
            t.commit();
        }
        st.KU.close();

        QuietSink sink;
        errors().setSink(&sink);
        G1.W1_PRE = kCompany;
        G1.W1_DATOD = first;
        G1.W1_DATDO = *Date::fromYmd(2012, 3, 31);
        Station w(dir);
        EbookParams p;
        p.W1_BRD = 1;
        EbookResult r = FormiranjeEKUF(w, p);
        errors().setSink(nullptr);
        if (!r.written || r.W1_BRSSL != kRecords || fs::file_size(r.file) > ebooks::kMaxFileBytes) {
            std::fprintf(stderr, "e-KUF not written\n");
            std::exit(1);
        }
        file = r.file;
    }
    ~Book() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Book& book() {
    static Book b;
    return b;
}

// Into a page-aligned buffer: the system copies there fastest.
std::uint64_t plainRead(const fs::path& file) {
    constexpr std::size_t kSize = 1 << 20;
    static char* const buf = static_cast<char*>(std::aligned_alloc(4096, kSize));
    std::FILE* f = std::fopen(file.c_str(), "rb");
    std::uint64_t total = 0;
    for (std::size_t n; (n = std::fread(buf, 1, kSize, f)) > 0;) {
        benchmark::DoNotOptimize(buf);
        total += n;
    }
    std::fclose(f);
    return total;
}

void BM_PlainRead(benchmark::State& state) {
    const Book& b = book();
    std::uint64_t bytes = 0;
    for (auto _ : state) bytes = plainRead(b.file);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
}

void BM_Check(benchmark::State& state) {
    const Book& b = book();
    std::int64_t findings = 0, lines = 0;
    for (auto _ : state) {
        auto r = ebooks::checkEbook(b.file);
        findings = r.errors + r.warnings;
        lines = r.lines;
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["findings"] = static_cast<double>(findings);
    state.SetBytesProcessed(static_cast<std::int64_t>(fs::file_size(b.file)) * state.iterations());
}

// Both in turn within each iteration, so that whatever else the machine is
// doing weighs on both alike.
double gCheckMs = 0, gRatio = 0;
void BM_CheckOverRead(benchmark::State& state) {
    const Book& b = book();
    using clock = std::chrono::steady_clock;
    double read = 0, check = 0;
    for (auto _ : state) {
        auto t0 = clock::now();
        benchmark::DoNotOptimize(plainRead(b.file));
        auto t1 = clock::now();
        auto r = ebooks::checkEbook(b.file);
        benchmark::DoNotOptimize(r.errors);
        auto t2 = clock::now();
        read += std::chrono::duration<double, std::milli>(t1 - t0).count();
        check += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = read / n;
    state.counters["check_ms"] = check / n;
    gCheckMs = check / n;
    state.counters["check/read"] = gRatio = check / read;
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CheckOverRead)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // One core, the one this starts on.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    const Book& b = book();
    std::printf("e-KUF of %d lines: %s, %ju bytes\n", kRecords, b.file.filename().c_str(),
                static_cast<std::uintmax_t>(fs::file_size(b.file)));
    benchmark::RunSpecifiedBenchmarks();
    if (gCheckMs > 0)
        std::printf("\ncheck of a file of %ju bytes on one core: %.1f ms (goal < 100 ms), %.1f x the plain read\n",
                    static_cast<std::uintmax_t>(fs::file_size(b.file)), gCheckMs, gRatio);
    benchmark::Shutdown();
    return 0;
}
