// The storage engine on KUFPED books of 10^4 and 10^6 records (100 companies
// of 10^4 records in the large one), built once per run in a temporary folder:
//  - reading one company in key order through the engine, beside a raw
//    sqlite3_step loop over the same rows (goal: engine/raw <= 1.5);
//  - positioning on a key value at 10^6 against 10^4 (goal: ratio <= 2);
//  - adding records, in one transaction and one at a time, beside a
//    prepared INSERT (wall-clock time, the commit's sync included).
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
#include "side_by_side.h"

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

// --- inserting: the engine beside a prepared INSERT on a connection of its
// own, each into its own copy of the same file, on wall-clock time with the
// commit's sync. Every round adds records of a company not used before, so
// the benchmarks run as often as asked (--benchmark_repetitions).

int gNextCompany = 1000;

// A KUF record of company `pre`, as the engine fills it.
void fillRecord(File<KUFPED>& r, int pre, int red) {
    r.clear();
    r.KU_PRE = pre;
    r.KU_RED = red;
    r.KU_RAJ = red % 5;
    r.KU_TPF = 1;
    r.KU_BRJ = "F-" + std::to_string(red) + "/2012";
    r.KU_DAD = Date::fromDayNumber(734563 + red % 365);
    r.KU_DAO = r.KU_DAD;
    r.KU_DAP = r.KU_DAD;
    r.KU_DOB = 1 + red % 2000;
    r.KU_INP = Decimal::fromCents(100000 + red % 1000);
    r.KU_IZN = Decimal::fromCents(117000 + red % 1000);
    r.KU_IUP = Decimal::fromCents(17000);
}

// The same record through a prepared INSERT of every field.
void bindRecordRaw(sqlite3_stmt* s, File<KUFPED>& r) {
    const auto& fields = KUFPED::layout().fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDesc& f = fields[i];
        const int c = static_cast<int>(i) + 1;
        if (f.kind == FieldKind::String || f.kind == FieldKind::CString) {
            const auto v = TextAccess::view(reinterpret_cast<const char*>(r.buffer()) + f.offset);
            sqlite3_bind_text(s, c, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        } else {
            const char* p = reinterpret_cast<const char*>(r.buffer()) + f.offset;
            std::int64_t v = 0;
            switch (f.kind) {
            case FieldKind::Byte: v = *reinterpret_cast<const std::uint8_t*>(p); break;
            case FieldKind::Decimal: v = reinterpret_cast<const Decimal*>(p)->cents(); break;
            case FieldKind::Date: v = reinterpret_cast<const Date*>(p)->dayNumber(); break;
            default: v = *reinterpret_cast<const std::int32_t*>(p); break;
            }
            sqlite3_bind_int64(s, c, v);
        }
    }
}

struct RawBook {
    sqlite3* db = nullptr;
    sqlite3_stmt* ins = nullptr;
    explicit RawBook(const fs::path& dir) {
        sqlite3_open_v2((dir / "KUFPED.sqlite").string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sql::registerCollation(db);
        sqlite3_busy_timeout(db, 2000);
        sql::exec(db, "PRAGMA journal_mode=DELETE; PRAGMA cache_size=-16384");
        sqlite3_prepare_v2(db, sql::LayoutSql(KUFPED::layout()).insert().c_str(), -1, &ins, nullptr);
    }
    ~RawBook() {
        sqlite3_finalize(ins);
        sqlite3_close(db);
    }
    bool add(File<KUFPED>& r) {
        bindRecordRaw(ins, r);
        const bool ok = sqlite3_step(ins) == SQLITE_DONE;
        sqlite3_reset(ins);
        return ok;
    }
};

// Two copies of a book: `from` (a file) or empty.
std::pair<fs::path, fs::path> twoCopies(const std::string& name, const fs::path& from) {
    const fs::path a = books().root / (name + "-engine"), b = books().root / (name + "-limit");
    for (const auto& d : {a, b}) {
        fs::remove_all(d);
        fs::create_directories(d);
        if (!from.empty()) fs::copy_file(from / "KUFPED.sqlite", d / "KUFPED.sqlite");
        else {
            Station1 st(d); // created empty by the engine
            st.KU.open();
        }
    }
    return {a, b};
}

// `batch` records in one transaction per round.
void insertBatch(benchmark::State& state, const std::string& what, const fs::path& from, int batch) {
    auto [a, b] = twoCopies(what.substr(0, 12), from);
    Station1 st(a);
    st.KU.open();
    RawBook raw(b);
    bench::sideBySide(
        state, what,
        [&] {
            const int pre = gNextCompany++;
            Transaction t(st.KU);
            for (int red = 1; red <= batch; ++red) {
                fillRecord(st.KU, pre, red);
                if (!st.KU.insert()) return false;
            }
            return t.commit();
        },
        [&] {
            const int pre = gNextCompany++;
            bool ok = sql::exec(raw.db, "BEGIN IMMEDIATE") == SQLITE_OK;
            for (int red = 1; red <= batch && ok; ++red) {
                fillRecord(st.KU, pre, red);
                ok = raw.add(st.KU);
            }
            return sql::exec(raw.db, "COMMIT") == SQLITE_OK && ok;
        });
    state.counters["records/round"] = batch;
}

// Records saved one at a time, each in its own transaction, as a form saves.
void insertOneByOne(benchmark::State& state, const std::string& what, int records) {
    auto [a, b] = twoCopies("one-by-one", {});
    Station1 st(a);
    st.KU.open();
    RawBook raw(b);
    bench::sideBySide(
        state, what,
        [&] {
            const int pre = gNextCompany++;
            for (int red = 1; red <= records; ++red) {
                fillRecord(st.KU, pre, red);
                if (!st.KU.insert()) return false;
            }
            return true;
        },
        [&] {
            const int pre = gNextCompany++;
            for (int red = 1; red <= records; ++red) {
                fillRecord(st.KU, pre, red);
                if (!raw.add(st.KU)) return false;
            }
            return true;
        });
    state.counters["records/round"] = records;
}

void BM_Insert1e4_IntoEmpty(benchmark::State& state) {
    insertBatch(state, "adding 10^4 records in one transaction to an empty file", {}, 10000);
}
void BM_Insert1e4_Into1e6(benchmark::State& state) {
    insertBatch(state, "adding 10^4 records in one transaction to a file of 10^6", books().big, 10000);
}
void BM_Insert100_OneByOne(benchmark::State& state) {
    insertOneByOne(state, "adding 100 records, each committed on its own", 100);
}

BENCHMARK(BM_ReadCompany_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCompany_Raw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCompany_EngineOverRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Position_1e4)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Position_1e6)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Insert1e4_IntoEmpty)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert1e4_Into1e6)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert100_OneByOne)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    books();
    benchmark::RunSpecifiedBenchmarks();
    bench::printSummary();
    benchmark::Shutdown();
    if (books().sink.shown) std::cerr << books().sink.shown << " messages were shown\n";
    return 0;
}
