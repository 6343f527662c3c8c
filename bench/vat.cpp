// The VAT return of a company with 2*10^5 KUF records in a book of 10^6,
// beside a raw SQLite read of the same rows. Goal: computation / raw <= 2.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "dictionary/error_manager.h"
#include "dictionary/record_access.h"
#include "dictionary/sqlite_db.h"
#include "dictionary/station.h"
#include "vat/vat_return.h"
#include "kuf_book.h"

using namespace tolvera;
using namespace tolvera::bench;

namespace {

struct Book {
    QuietSink sink;
    std::unique_ptr<Station> st;
    sqlite3* raw = nullptr;
    sqlite3_stmt* rawSelect = nullptr;
    VatReturnRequest req{kCompany, 1, *Date::fromYmd(2010, 6, 1), *Date::fromYmd(2010, 6, 30)};

    Book() {
        errors().setSink(&sink);
        std::filesystem::create_directories(benchDir());
        st = std::make_unique<Station>(benchDir());
        st->KU.open();
        st->KI.open();
        st->KON2.open();
        st->PDV.open();
        if (st->KU.records() != kRecords) {
            st->KU.close();
            st.reset();
            std::filesystem::remove(benchDir() / "KUFPED.sqlite");
            st = std::make_unique<Station>(benchDir());
            st->KU.open();
            st->KI.open();
            st->KON2.open();
            st->PDV.open();
            build(*st);
        }
        // The raw read: one statement over the company's rows in the same
        // key order, every column taken out of SQLite.
        if (sqlite3_open_v2((benchDir() / "KUFPED.sqlite").string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::abort();
        sql::registerCollation(raw);
        sql::LayoutSql q(KUFPED::layout());
        std::string s = "SELECT " + q.selectList() + " FROM " + q.table() +
                        " WHERE \"KU_PRE\" = ?1 ORDER BY \"KU_PRE\", \"KU_DAD\", \"KU_RED\", \"_row\"";
        if (sqlite3_prepare_v2(raw, s.c_str(), -1, &rawSelect, nullptr) != SQLITE_OK) {
            std::cerr << sqlite3_errmsg(raw) << "\n";
            std::abort();
        }
    }
    ~Book() {
        sqlite3_finalize(rawSelect);
        sqlite3_close(raw);
    }

    // Every column of every row of the company; returns the rows read.
    std::int64_t rawRead() {
        sqlite3_reset(rawSelect);
        sqlite3_bind_int(rawSelect, 1, kCompany);
        const auto& fields = KUFPED::layout().fields;
        std::int64_t n = 0, sum = 0;
        while (sqlite3_step(rawSelect) == SQLITE_ROW) {
            int c = 0;
            for (const FieldDesc& f : fields) {
                if (isText(f)) {
                    const unsigned char* t = sqlite3_column_text(rawSelect, c);
                    sum += sqlite3_column_bytes(rawSelect, c) + (t ? t[0] : 0);
                } else {
                    sum += sqlite3_column_int64(rawSelect, c);
                }
                ++c;
            }
            sum += sqlite3_column_int64(rawSelect, c) + sqlite3_column_int64(rawSelect, c + 1); // _row, _rev
            ++n;
        }
        benchmark::DoNotOptimize(sum);
        return n;
    }

    std::int32_t vatReturn() {
        VatComputation c = computeVatReturn(*st, req);
        if (!c.ok()) std::abort();
        benchmark::DoNotOptimize(c.record.PDV_ULP);
        return c.counter;
    }
};

Book& book() {
    static Book b;
    return b;
}

void BM_RawRead(benchmark::State& state) {
    Book& b = book();
    std::int64_t rows = 0;
    for (auto _ : state) rows = b.rawRead();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_VatReturn(benchmark::State& state) {
    Book& b = book();
    std::int32_t taken = 0;
    for (auto _ : state) taken = b.vatReturn();
    state.counters["taken"] = taken;
}
BENCHMARK(BM_VatReturn)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The whole run as the window does it: into PDVPRV, with the counter.
void BM_VatReturnIntoTable(benchmark::State& state) {
    Book& b = book();
    for (auto _ : state) {
        resetMemoryTables();
        std::int32_t last = 0;
        VatReturnResult r = runVatReturn(*b.st, b.req, [&](std::int32_t n) { last = n; return true; });
        if (r.outcome != VatOutcome::Added) std::abort();
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(BM_VatReturnIntoTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);

template <class F>
double bestOf(int n, F&& f) {
    double best = 1e300;
    for (int i = 0; i < n; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    Book& b = book();
    const double raw = bestOf(7, [&] { b.rawRead(); });
    const double vat = bestOf(7, [&] { b.vatReturn(); });
    std::printf("\nKUF rows of the company: %lld of %d; best of 7: raw read %.1f ms, VAT return %.1f ms; "
                "computation/raw = %.2f (goal <= 2)\n",
                static_cast<long long>(b.rawRead()), kRecords, raw * 1e3, vat * 1e3, vat / raw);
    benchmark::Shutdown();
    return 0;
}
