// tolvera-cli import and export of a KUF book as a user runs them: the
// program as its own process, the CSV file on disk, the export written to a
// file on disk. Each beside its limit, in the same run:
//  - import: the same file read a block at a time, each line split and its
//    values converted (dates to day numbers, amounts to hundredths) and
//    inserted with one prepared statement in one transaction, into an empty
//    file of the same structure, with a page cache of 256 MiB, the keys
//    other than the primary one dropped and built again before the commit;
//  - export: one SELECT of every record in primary-key order, each value
//    written in the CSV's form, into a file.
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

#include "dictionary/error_manager.h"
#include "dictionary/record_access.h"
#include "dictionary/sqlite_db.h"
#include "dictionary/station.h"
#include "side_by_side.h"
#include "support/process.h"

namespace fs = std::filesystem;
using namespace tolvera;

namespace {

fs::path root() {
    fs::path d = [] {
        if (const char* e = std::getenv("TOLVERA_BENCH_DIR"); e && *e) return fs::path(e) / "import";
        return fs::temp_directory_path() / "tolvera-bench-import";
    }();
    fs::create_directories(d);
    return d;
}

std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// The KUF book of an office: twenty companies entered over five years, every
// field filled, invoice numbers with Bosnian letters now and then. (The
// shape is in the file's name: change it with the shape.)
const fs::path& csvFile(int records) {
    static std::map<int, fs::path> made;
    if (auto it = made.find(records); it != made.end()) return it->second;
    const fs::path p = root() / ("kuf-1-" + std::to_string(records) + ".csv");
    if (!fs::exists(p)) {
        std::cerr << "writing " << p << " ...\n";
        std::ofstream out(p.string() + ".part", std::ios::binary);
        out << "KU_PRE;KU_RAJ;KU_RED;KU_TPF;KU_BRJ;KU_VRS;KU_VPR;KU_DAD;KU_DAO;KU_DAP;KU_JCI;KU_DJC;KU_DAU;KU_DOB;"
               "KU_INP;KU_IZN;KU_IZP;KU_IUP;KU_UPO;KU_UPN;KU_IFB;KU_IRS;KU_IDB;KU_ICA;KU_PRZ1;KU_ZAT;KU_OST;KU_AKC;KU_PRV\r\n";
        const int days = 5 * 365;
        std::string line;
        for (int i = 0; i < records; ++i) {
            const std::uint64_t h = mix(static_cast<std::uint64_t>(i));
            const int company = 1 + i % 20;
            const int day = static_cast<int>(static_cast<long long>(i) * days / records);
            const Date dad = Date::fromDayNumber(Date::fromYmd(2019, 1, 1)->dayNumber() + day);
            const Date dap = Date::fromDayNumber(dad.dayNumber() + static_cast<int>((h >> 8) % 20));
            auto dmy = [](Date d) {
                char b[16];
                std::snprintf(b, sizeof b, "%02d.%02d.%04d", d.day(), d.month(), d.year());
                return std::string(b);
            };
            const bool jci = (h >> 16) % 50 == 0;
            const long long cents = 1000 + static_cast<long long>((h >> 20) % 500000000);
            char amounts[512];
            std::snprintf(amounts, sizeof amounts, "%lld.%02lld;%lld.%02lld;0.00;%lld.%02lld;%lld.%02lld;0.00;0.00;0.00;0.00;%s",
                          cents / 100, cents % 100, (cents * 117 / 100) / 100, (cents * 117 / 100) % 100, (cents * 17 / 100) / 100,
                          (cents * 17 / 100) % 100, (cents * 17 / 100) / 100, (cents * 17 / 100) % 100,
                          jci ? "12.50;3.00;0.00;1.10;0.00;0.40" : "0.00;0.00;0.00;0.00;0.00;0.00");
            line = std::to_string(company) + ";" + std::to_string((h >> 28) % 4) + ";" + std::to_string(i / 20 + 1) +
                   ";" + (jci ? "4" : "1") + ";" + ((h >> 30) % 7 == 0 ? "Račun " : "R-") + std::to_string((h >> 32) % 100000) +
                   "/" + std::to_string(19 + day / 365) + ";" + (jci ? "2" : "1") + ";1;" + dmy(dad) + ";" + dmy(dap) + ";" +
                   dmy(dap) + ";" + (jci ? "C-" + std::to_string((h >> 40) % 99999) : "") + ";" + (jci ? dmy(dad) : "") + ";;" +
                   std::to_string(1 + (h >> 44) % 3000) + ";" + amounts + "\r\n";
            out << line;
        }
        out.close();
        fs::rename(p.string() + ".part", p);
    }
    return made[records] = p;
}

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

// --- the limit of an import ---

// "dd.mm.yyyy" to a day number, "" to 0.
std::int64_t dayOf(std::string_view s) {
    if (s.size() != 10) return 0;
    auto num = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = 0; i < n; ++i) v = v * 10 + (s[at + i] - '0');
        return v;
    };
    auto d = Date::fromYmd(num(6, 4), num(3, 2), num(0, 2));
    return d ? d->dayNumber() : 0;
}

// "-1234.56" to hundredths.
std::int64_t centsOf(std::string_view s) {
    bool neg = !s.empty() && s[0] == '-';
    if (neg) s.remove_prefix(1);
    std::int64_t v = 0;
    int frac = -1;
    for (char c : s) {
        if (c == '.') {
            frac = 0;
            continue;
        }
        v = v * 10 + (c - '0');
        if (frac >= 0) ++frac;
    }
    while (frac < 2) {
        v *= 10;
        frac = frac < 0 ? 1 : frac + 1;
    }
    return neg ? -v : v;
}

bool importLimit(const fs::path& csv, const fs::path& book) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(book.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) return false;
    sql::registerCollation(db);
    sql::exec(db, "PRAGMA journal_mode=DELETE; PRAGMA cache_size=-262144; BEGIN IMMEDIATE");
    const Layout& l = KUFPED::layout();
    sql::LayoutSql q(l);
    std::vector<std::pair<std::string, std::string>> later;
    // The best way of filling an empty file: the keys other than the
    // primary one built once at the end, each in one sorted pass.
    for (auto& ix : q.createIndexes())
        if (ix.first != "KUFPED_KeyKUKPRED") later.push_back(ix);
    for (auto& ix : q.createOwnIndexes()) later.push_back(ix);
    for (auto& ix : later) sql::exec(db, ("DROP INDEX \"" + ix.first + "\"").c_str());
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, q.insert().c_str(), -1, &ins, nullptr);
    std::FILE* f = std::fopen(csv.c_str(), "rb");
    std::string buf;
    std::vector<char> block(1 << 20);
    bool header = true, ok = ins && f;
    std::size_t n;
    while (ok && (n = std::fread(block.data(), 1, block.size(), f)) > 0) {
        buf.append(block.data(), n);
        std::size_t start = 0, e;
        while ((e = buf.find('\n', start)) != std::string::npos) {
            std::string_view line(buf.data() + start, e - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            start = e + 1;
            if (header) {
                header = false;
                continue;
            }
            int col = 0;
            std::size_t p = 0;
            while (p <= line.size() && col < static_cast<int>(l.fields.size())) {
                std::size_t s = line.find(';', p);
                if (s == std::string_view::npos) s = line.size();
                const std::string_view v = line.substr(p, s - p);
                const FieldDesc& fd = l.fields[static_cast<std::size_t>(col)];
                if (isText(fd)) sqlite3_bind_text(ins, col + 1, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
                else if (fd.kind == FieldKind::Date) sqlite3_bind_int64(ins, col + 1, dayOf(v));
                else if (fd.kind == FieldKind::Decimal) sqlite3_bind_int64(ins, col + 1, centsOf(v));
                else sqlite3_bind_int64(ins, col + 1, std::atoll(std::string(v).c_str()));
                ++col;
                p = s + 1;
            }
            ok = sqlite3_step(ins) == SQLITE_DONE && ok;
            sqlite3_reset(ins);
        }
        buf.erase(0, start);
    }
    if (f) std::fclose(f);
    sqlite3_finalize(ins);
    for (auto& ix : later) ok = sql::exec(db, ix.second.c_str()) == SQLITE_OK && ok;
    ok = sql::exec(db, "COMMIT") == SQLITE_OK && ok;
    sqlite3_close(db);
    return ok;
}

// --- the limit of an export ---

void appendDmy(std::string& out, std::int64_t day) {
    if (day == 0) return;
    const Date d = Date::fromDayNumber(static_cast<std::int32_t>(day));
    char b[16];
    std::snprintf(b, sizeof b, "%02d.%02d.%04d", d.day(), d.month(), d.year());
    out += b;
}

void appendCents(std::string& out, std::int64_t c) {
    char b[32];
    const std::int64_t a = c < 0 ? -c : c;
    std::snprintf(b, sizeof b, "%s%lld.%02lld", c < 0 ? "-" : "", static_cast<long long>(a / 100), static_cast<long long>(a % 100));
    out += b;
}

bool exportLimit(const fs::path& book, const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(book.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) return false;
    sql::registerCollation(db);
    const Layout& l = KUFPED::layout();
    sql::LayoutSql q(l);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, ("SELECT " + q.selectList() + " FROM KUFPED ORDER BY KU_PRE, KU_RED, _row").c_str(), -1, &s, nullptr);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::string out;
    for (std::size_t i = 0; i < l.fields.size(); ++i) out += (i ? ";" : "") + l.fields[i].name;
    out += "\r\n";
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        for (std::size_t i = 0; i < l.fields.size(); ++i) {
            if (i) out += ';';
            const FieldDesc& fd = l.fields[i];
            const int c = static_cast<int>(i);
            if (isText(fd)) {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                const std::string_view v(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(s, c)));
                if (v.find_first_of(";\"\r\n") != std::string_view::npos) {
                    out += '"';
                    for (char ch : v) {
                        if (ch == '"') out += '"';
                        out += ch;
                    }
                    out += '"';
                } else {
                    out += v;
                }
            } else if (fd.kind == FieldKind::Date) {
                appendDmy(out, sqlite3_column_int64(s, c));
            } else if (fd.kind == FieldKind::Decimal) {
                appendCents(out, sqlite3_column_int64(s, c));
            } else {
                out += std::to_string(sqlite3_column_int64(s, c));
            }
        }
        out += "\r\n";
        if (out.size() > (1u << 16)) {
            std::fwrite(out.data(), 1, out.size(), f);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), f);
    const bool ok = s && f && std::fclose(f) == 0;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return ok;
}

std::map<int, long> gPeakKiB;

void BM_Import(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const fs::path& csv = csvFile(n);
    emptyBook();
    long peak = 0;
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
            return importLimit(csv, d / "KUFPED.sqlite");
        });
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    gPeakKiB[n] = peak;
}
BENCHMARK(BM_Import)->Arg(10000)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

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

void BM_Export(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const fs::path& d = bookOf(n);
    bench::sideBySide(
        state, "export of " + std::to_string(n) + " KUF records to a CSV file on disk",
        [&] { return bench::runProcess(TOLVERA_CLI, {"export", "KUFPED"}, d, root() / "export-real.csv").exitCode == 0; },
        [&] { return exportLimit(d / "KUFPED.sqlite", root() / "export-limit.csv"); });
    if (fs::file_size(root() / "export-real.csv") != fs::file_size(root() / "export-limit.csv"))
        state.SkipWithError("the export and the limit wrote files of different sizes");
}
BENCHMARK(BM_Export)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Arg(1000000)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    bench::printSummary();
    for (auto [n, kib] : gPeakKiB) std::printf("import of %d records: peak memory of tolvera-cli %.1f MiB\n", n, static_cast<double>(kib) / 1024.0);
    if (gPeakKiB.count(10000) && gPeakKiB.count(1000000))
        std::printf("peak at 10^6 / peak at 10^4 = %.2f\n", static_cast<double>(gPeakKiB[1000000]) / static_cast<double>(gPeakKiB[10000]));
    benchmark::Shutdown();
    return 0;
}
