// e-KUF of one company with 10^5 records in a KUF file of 10^6 (ten such
// companies), beside a raw read of the same rows with sqlite3_step.
// Reports writer/raw at the end; the goal is at most 2.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "dictionary/error_manager.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "ebooks/ebooks.h"
#include "support/quiet_sink.h"

namespace fs = std::filesystem;
using namespace tolvera;

namespace {

constexpr int kCompanies = 10;
constexpr int kPerCompany = 100000;
constexpr int kSuppliers = 2000;
constexpr int kCompany = 5;

using bench::QuietSink;

struct Books {
    fs::path dir;
    bool keep = false;
    Books() {
        // TOLVERA_BENCH_DIR keeps the books between runs (made on the first).
        if (const char* d = std::getenv("TOLVERA_BENCH_DIR"); d && *d) {
            dir = d;
            keep = true;
        } else {
            std::random_device rd;
            dir = fs::temp_directory_path() / ("tolvera-bench-ebooks-" + std::to_string(rd()));
        }
        fs::create_directories(dir / "Tolvera");
        setenv("TOLVERA_FOLDER", (dir / "Tolvera").c_str(), 1);
        if (keep && fs::exists(dir / "KUFPED.sqlite")) return;
        Station st(dir);
        st.PPO.open();
        st.PPO.U1_PRE = kCompany;
        st.PPO.U1_POB = "4400123456789";
        st.PPO.insert();
        st.PPO.close();

        st.PKO.open();
        {
            Transaction t(st.PKO);
            for (int s = 1; s <= kSuppliers; ++s) {
                st.PKO.clear();
                st.PKO.U3_SPA = s;
                st.PKO.U3_NPA = "Dobavljac " + std::to_string(s) + " d.o.o.";
                st.PKO.U3_MPA = "Sarajevo";
                st.PKO.U3_POB = std::to_string(4200000000000LL + s);
                st.PKO.U3_MBR = std::to_string(1000000000000LL + s);
                st.PKO.insert();
            }
            t.commit();
        }
        st.PKO.close();

        st.KU.open();
        std::mt19937 rng(42);
        const Date first = *Date::fromYmd(2012, 3, 1);
        {
            Transaction t(st.KU);
            for (int c = 1; c <= kCompanies; ++c)
                for (int red = 1; red <= kPerCompany; ++red) {
                    auto& r = st.KU;
                    r.clear();
                    r.KU_PRE = c;
                    r.KU_RED = red;
                    r.KU_TPF = 1;
                    r.KU_BRJ = "U-" + std::to_string(red);
                    r.KU_DAD = Date::fromDayNumber(first.dayNumber() + static_cast<int>(rng() % 31));
                    r.KU_DAP = r.KU_DAD;
                    r.KU_DAO = r.KU_DAD;
                    r.KU_DOB = 1 + static_cast<int>(rng() % kSuppliers);
                    std::int64_t base = 100 + static_cast<std::int64_t>(rng() % 10000000);
                    r.KU_INP = Decimal::fromCents(base);
                    r.KU_IZN = Decimal::fromCents(base * 117 / 100);
                    r.KU_IUP = Decimal::fromCents(base * 17 / 100);
                    r.KU_UPO = Decimal::fromCents(base * 17 / 100);
                    r.KU_IFB = Decimal::fromCents(base % 1000);
                    st.KU.insert();
                }
            t.commit();
        }
        st.KU.close();
    }
    ~Books() {
        if (keep) return;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Books& books() {
    static Books b;
    return b;
}

// The company and month the e-KUF is written for; its messages go to `sink`.
void selectMarch(QuietSink& sink) {
    errors().setSink(&sink);
    G1.W1_PRE = kCompany;
    G1.W1_DATOD = *Date::fromYmd(2012, 3, 1);
    G1.W1_DATDO = *Date::fromYmd(2012, 3, 31);
}

void BM_WriterEKUF(benchmark::State& state) {
    Books& b = books();
    QuietSink sink;
    selectMarch(sink);
    std::int32_t lines = 0;
    for (auto _ : state) {
        Station st(b.dir);
        EbookParams p;
        p.W1_BRD = 1;
        EbookResult r = FormiranjeEKUF(st, p);
        if (!r.written) state.SkipWithError("e-KUF not written");
        lines = r.W1_BRSSL;
    }
    state.counters["lines"] = lines;
    state.counters["messages"] = sink.others;
    errors().setSink(nullptr);
}

// The same rows of the same file, each column read, nothing else done.
std::int64_t rawRead(const fs::path& dir) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir / "KUFPED.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM KUFPED WHERE KU_PRE = ?1 ORDER BY KU_PRE, KU_RED", -1, &s, nullptr);
    sqlite3_bind_int(s, 1, kCompany);
    std::int64_t rows = 0, sum = 0;
    const int n = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            if (sqlite3_column_type(s, i) == SQLITE_TEXT)
                sum += sqlite3_column_bytes(s, i);
            else
                sum += sqlite3_column_int64(s, i);
        }
        ++rows;
    }
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

void BM_RawRead(benchmark::State& state) {
    Books& b = books();
    std::int64_t rows = 0;
    for (auto _ : state) rows = rawRead(b.dir);
    state.counters["rows"] = static_cast<double>(rows);
}

// Both in turn within each iteration, so that whatever else the machine is
// doing weighs on both alike; the ratio is of their summed times.
double gRatio = 0;
void BM_WriterOverRaw(benchmark::State& state) {
    Books& b = books();
    QuietSink sink;
    selectMarch(sink);
    double raw = 0, writer = 0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = clock::now();
        rawRead(b.dir);
        auto t1 = clock::now();
        Station st(b.dir);
        EbookParams p;
        p.W1_BRD = 1;
        if (!FormiranjeEKUF(st, p).written) state.SkipWithError("e-KUF not written");
        auto t2 = clock::now();
        raw += std::chrono::duration<double, std::milli>(t1 - t0).count();
        writer += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    errors().setSink(nullptr);
    const double n = static_cast<double>(state.iterations());
    state.counters["raw_ms"] = raw / n;
    state.counters["writer_ms"] = writer / n;
    state.counters["writer/raw"] = gRatio = writer / raw;
}

BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriterEKUF)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriterOverRaw)->Unit(benchmark::kMillisecond)->MinTime(5.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    books();
    benchmark::RunSpecifiedBenchmarks();
    if (gRatio > 0)
        std::printf("\ne-KUF of %d records in a KUF file of %d: writer/raw = %.2f (goal <= 2)\n", kPerCompany,
                    kCompanies * kPerCompany, gRatio);
    benchmark::Shutdown();
    return 0;
}
