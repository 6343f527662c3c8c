// The VAT return of a company with 2*10^5 KUF records in a book of 10^6,
// beside a raw SQLite read of the same rows. Goal: computation / raw <= 2.
//
// The book is built once into TOLVERA_BENCH_DIR (default: a folder in the
// temporary directory) and reused by later runs.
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

using namespace tolvera;

namespace {

constexpr int kRecords = 1'000'000;
constexpr int kCompanies = 5;
constexpr int kCompany = 3; // the company whose return is computed: 2*10^5 records

class QuietSink : public MessageSink {
public:
    Button show(const Message& m) override {
        std::cerr << m.title << ": " << m.text << "\n";
        return m.defaultButton;
    }
};

std::filesystem::path benchDir() {
    if (const char* d = std::getenv("TOLVERA_BENCH_DIR")) return d;
    return std::filesystem::temp_directory_path() / "tolvera-bench-vat";
}

Date day(int n) {
    static const std::int32_t first = Date::fromYmd(2010, 1, 1)->dayNumber();
    return Date::fromDayNumber(first + n);
}

// Two years of invoices, entered in the order they come in, the five
// companies' records interleaved; each is received 0 to 20 days after its date.
void build(Station& st) {
    std::cerr << "building " << kRecords << " KUF records in " << benchDir() << " ...\n";
    Transaction t(st.KU);
    if (!t.active()) std::abort();
    const int perCompany = kRecords / kCompanies;
    for (int i = 0; i < perCompany; ++i) {
        for (int c = 1; c <= kCompanies; ++c) {
            st.KU.clear();
            st.KU.KU_PRE = c;
            st.KU.KU_RED = i + 1;
            st.KU.KU_RAJ = i % 3;
            st.KU.KU_TPF = 1;
            st.KU.KU_VRS = static_cast<std::uint8_t>(i % 7 == 0 ? 2 : 1);
            st.KU.KU_BRJ = "F-" + std::to_string(i);
            const int dad = std::max(0, static_cast<int>(static_cast<long long>(i) * 730 / perCompany) + i % 5 - 2);
            st.KU.KU_DAD = day(dad);
            st.KU.KU_DAO = day(dad + 1);
            st.KU.KU_DAP = day(dad + i % 21);
            st.KU.KU_DOB = (i * 31 + c) % 1000;
            const std::int64_t base = 10000 + (i + c) % 997 * 37;
            st.KU.KU_INP = Decimal::fromCents(base);
            st.KU.KU_IZN = Decimal::fromCents(base * 117 / 100);
            st.KU.KU_IUP = Decimal::fromCents(base * 17 / 100);
            st.KU.KU_UPO = st.KU.KU_IUP;
            st.KU.KU_UPN = Decimal::fromCents(i % 5);
            if (!st.KU.insert()) std::abort();
        }
    }
    if (!t.commit()) std::abort();
}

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
