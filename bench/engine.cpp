// The storage engine on KUFPED books of 10^4 and 10^6 records (100 companies
// of 10^4 records in the large one), built once per run in a temporary folder:
//  - reading one company in key order through the engine, beside a raw
//    sqlite3_step loop over the same rows (goal: engine/raw <= 1.5);
//  - positioning on a key value at 10^6 against 10^4 (goal: ratio <= 2);
//  - adding 10^5 records in one transaction (records per second).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "dictionary/error_manager.h"
#include "dictionary/file.h"
#include "dictionary/records/kufped.h"
#include "dictionary/sqlite_db.h"

namespace fs = std::filesystem;
using namespace tolvera;

namespace {

constexpr int kPerCompany = 10000;
constexpr int kCompany = 50;

struct Station1 : StationBase {
    using StationBase::StationBase;
    File<KUFPED> KU{*this};
};

class CountingSink : public MessageSink {
public:
    Button show(const Message& m) override {
        std::cerr << "message: " << m.title << ": " << m.text << "\n";
        ++shown;
        return m.defaultButton;
    }
    int shown = 0;
};

// A KUFPED file of `companies` x 10^4 records, written with SQL for speed:
// the table first, then the keys built once over the sorted data.
void buildBook(const fs::path& dir, int companies) {
    fs::create_directories(dir);
    sqlite3* db = nullptr;
    sqlite3_open((dir / "KUFPED.sqlite").string().c_str(), &db);
    sql::registerCollation(db);
    sql::LayoutSql q(KUFPED::layout());
    sql::exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
    sql::exec(db, q.createTable().c_str());
    const std::string fill =
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::to_string(companies * kPerCompany) +
        ") INSERT INTO KUFPED (KU_PRE, KU_RAJ, KU_RED, KU_TPF, KU_BRJ, KU_VRS, KU_VPR, KU_DAD, KU_DAO, KU_DAP, KU_JCI, KU_DJC, KU_DAU,"
        " KU_DOB, KU_INP, KU_IZN, KU_IZP, KU_IUP, KU_UPO, KU_UPN, KU_IFB, KU_IRS, KU_IDB, KU_ICA, KU_PRZ1, KU_ZAT, KU_OST, KU_AKC, KU_PRV)"
        " SELECT i / " + std::to_string(kPerCompany) + " + 1, (i * 7) % 5, i % " + std::to_string(kPerCompany) +
        " + 1, 1, 'F-' || ((i * 7919) % 100000) || '/2012', 1, 1,"
        " 734563 + (i * 13) % 365, 734563 + (i * 17) % 365, 734563 + (i * 19) % 365, '', 0, 0, 1 + (i * 31) % 2000,"
        " 117000 + i % 1000, 100000 + i % 1000, 17000, 17000, 17000, 0, 17000, 0, 0, 0, 0, 0, 0, 0, 0 FROM n";
    if (sql::exec(db, fill.c_str()) != SQLITE_OK) std::cerr << "fill: " << sqlite3_errmsg(db) << "\n";
    for (const auto& [name, ddl] : q.createIndexes()) sql::exec(db, ddl.c_str());
    sql::exec(db, "COMMIT");
    sqlite3_close(db);
}

struct Books {
    fs::path root, big, small;
    CountingSink sink;
    Books() {
        std::random_device rd;
        root = fs::temp_directory_path() / ("tolvera-bench-engine-" + std::to_string(rd()));
        big = root / "big";
        small = root / "small";
        auto t0 = std::chrono::steady_clock::now();
        buildBook(big, 100);
        buildBook(small, 1);
        std::cerr << "books built in "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() << " s\n";
        errors().setSink(&sink);
    }
    ~Books() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Books& books() {
    static Books b;
    return b;
}

// Reads the company's records through the engine; returns how many.
int readEngine(Station1& st, std::int64_t& sum) {
    st.KU.clear();
    st.KU.KU_PRE = kCompany;
    st.KU.setFrom(KUFPED::KeyKUKPRED, 1);
    int n = 0;
    while (st.KU.next() && st.KU.KU_PRE == kCompany) {
        sum += st.KU.KU_IZN.cents() + st.KU.KU_BRJ.size();
        ++n;
    }
    return n;
}

// The same rows with a plain statement, every column read as its type.
int readRaw(sqlite3* db, sqlite3_stmt* s, std::int64_t& sum) {
    (void)db;
    static const std::vector<bool> text = [] {
        std::vector<bool> v;
        for (const auto& f : KUFPED::layout().fields) v.push_back(f.kind == FieldKind::String || f.kind == FieldKind::CString);
        v.push_back(false);
        v.push_back(false);
        return v;
    }();
    sqlite3_bind_int(s, 1, kCompany);
    int n = 0;
    const int cols = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            if (text[static_cast<std::size_t>(c)]) sum += sqlite3_column_text(s, c)[0] + sqlite3_column_bytes(s, c);
            else sum += sqlite3_column_int64(s, c);
        }
        ++n;
    }
    sqlite3_reset(s);
    return n;
}

sqlite3_stmt* rawStatement(sqlite3* db) {
    sql::exec(db, "PRAGMA cache_size=-65536"); // as the engine's connections
    sql::LayoutSql q(KUFPED::layout());
    std::string text = "SELECT " + q.selectList() + " FROM KUFPED WHERE KU_PRE = ? ORDER BY KU_PRE, KU_RED, _row";
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, text.c_str(), -1, &s, nullptr);
    return s;
}

void BM_ReadCompany_Engine(benchmark::State& state) {
    Station1 st(books().big);
    st.KU.open();
    std::int64_t sum = 0;
    int n = 0;
    for (auto _ : state) n = readEngine(st, sum);
    benchmark::DoNotOptimize(sum);
    state.counters["records"] = n;
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ReadCompany_Raw(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((books().big / "KUFPED.sqlite").string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sql::registerCollation(db);
    sqlite3_stmt* s = rawStatement(db);
    std::int64_t sum = 0;
    int n = 0;
    for (auto _ : state) n = readRaw(db, s, sum);
    benchmark::DoNotOptimize(sum);
    state.counters["records"] = n;
    state.SetItemsProcessed(state.iterations() * n);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// Both in turn in every iteration, so that the ratio is measured side by side.
void BM_ReadCompany_EngineOverRaw(benchmark::State& state) {
    Station1 st(books().big);
    st.KU.open();
    sqlite3* db = nullptr;
    sqlite3_open_v2((books().big / "KUFPED.sqlite").string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sql::registerCollation(db);
    sqlite3_stmt* s = rawStatement(db);
    std::int64_t sum = 0;
    double engine = 0, raw = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int a = readEngine(st, sum);
        auto t1 = std::chrono::steady_clock::now();
        int b = readRaw(db, s, sum);
        auto t2 = std::chrono::steady_clock::now();
        if (a != b) state.SkipWithError("engine and raw read different rows");
        engine += std::chrono::duration<double>(t1 - t0).count();
        raw += std::chrono::duration<double>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(sum);
    state.counters["engine/raw"] = engine / raw;
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// Position on a company and serial number (the primary key), and on a
// company and date (a key with duplicates), then read the record there.
void position(benchmark::State& state, const fs::path& dir, int companies) {
    Station1 st(dir);
    st.KU.open();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pre(1, companies), red(1, kPerCompany), day(0, 364);
    const bool byDate = state.range(0) == 1;
    for (auto _ : state) {
        st.KU.clear();
        st.KU.KU_PRE = pre(rng);
        if (byDate) {
            st.KU.KU_DAO = Date::fromDayNumber(734563 + day(rng));
            st.KU.setFrom(KUFPED::KeyKUKDATUM, 2);
        } else {
            st.KU.KU_RED = red(rng);
            st.KU.setFrom(KUFPED::KeyKUKPRED);
        }
        if (!st.KU.next()) state.SkipWithError("nothing found");
        benchmark::DoNotOptimize(st.KU.KU_RED);
    }
}

void BM_Position_1e4(benchmark::State& state) { position(state, books().small, 1); }
void BM_Position_1e6(benchmark::State& state) { position(state, books().big, 100); }

// 10^5 records in one transaction, into an empty book and into the 10^6 one.
void insert(benchmark::State& state, bool intoBig) {
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::path dir = intoBig ? books().big : books().root / ("empty" + std::to_string(round));
        fs::create_directories(dir);
        Station1 st(dir);
        st.KU.open();
        const int pre = 1000 + round++;
        state.ResumeTiming();
        {
            Transaction t(st.KU);
            for (int red = 1; red <= 100000; ++red) {
                st.KU.clear();
                st.KU.KU_PRE = pre;
                st.KU.KU_RED = red;
                st.KU.KU_RAJ = red % 5;
                st.KU.KU_BRJ = "F-" + std::to_string(red) + "/2012";
                st.KU.KU_DAD = Date::fromDayNumber(734563 + red % 365);
                st.KU.KU_DAO = st.KU.KU_DAD;
                st.KU.KU_DAP = st.KU.KU_DAD;
                st.KU.KU_DOB = 1 + red % 2000;
                st.KU.KU_IZN = Decimal::fromCents(100000 + red % 1000);
                if (!st.KU.insert()) state.SkipWithError("insert failed");
            }
            if (!t.commit()) state.SkipWithError("commit failed");
        }
    }
    state.counters["records/s"] = benchmark::Counter(100000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Insert1e5_IntoEmpty(benchmark::State& state) { insert(state, false); }
void BM_Insert1e5_Into1e6(benchmark::State& state) { insert(state, true); }

BENCHMARK(BM_ReadCompany_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCompany_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCompany_EngineOverRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Position_1e4)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Position_1e6)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Insert1e5_IntoEmpty)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert1e5_Into1e6)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    books();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (books().sink.shown) std::cerr << books().sink.shown << " messages were shown\n";
    return 0;
}
