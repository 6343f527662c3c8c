// The whole KUF book printed to PDF for a company with 10^3 and with 10^5
// rows in the year (a KUF file of 1.7*10^5 records, three companies), beside
// the best SQL read of the same selection; the time per row at 10^5 against
// 10^3 (goal: no more than twice), the peak memory of the large run, and how
// long the preview takes to show page 1 once the rows are read (goal: < 1 s).
//
// The book is built once into TOLVERA_BENCH_DIR (default: a folder in the
// temporary directory) and reused by later runs.
#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "dictionary/error_manager.h"
#include "dictionary/sqlite_db.h"
#include "dictionary/station.h"
#include "processing/book_pages.h"
#include "shell/print/pdf_file.h"
#include "shell/windows/kit.h"
#include "shell/windows/report_preview.h"

using namespace tolvera;

namespace {

namespace fs = std::filesystem;

struct Company {
    int code, inYear, before; // records dated in 2010, and in 2009
};
// Companies 1 and 2 are the ones measured; company 3 and the 2009 rows are ballast that the
// selection has to leave out.
constexpr Company kCompanies[] = {{1, 1'000, 1'000}, {2, 100'000, 20'000}, {3, 30'000, 20'000}};
// Must equal the sum of both row counts over kCompanies: 2,000 + 120,000 + 50,000 = 172,000. main
// compares it with the stored count, so a mismatch would rebuild the book at every run.
constexpr std::int64_t kRecords = 172'000;

class QuietSink : public MessageSink {
public:
    // Answers with the default button, so a message does not wait for a user.
    Button show(const Message& m) override {
        std::cerr << m.title << ": " << m.text << "\n";
        return m.defaultButton;
    }
};

fs::path benchDir() {
    if (const char* d = std::getenv("TOLVERA_BENCH_DIR")) return d;
    return fs::temp_directory_path() / "tolvera-bench-print";
}

// n counts from 0: day(2010, 0) is 1 January and day(2010, 364) is 31 December. Both years used
// here have 365 days.
Date day(int year, int n) { return Date::fromDayNumber(Date::fromYmd(year, 1, 1)->dayNumber() + n); }

// The KUF rows go in last and under one transaction, and main judges the book by their count. A
// build that aborts before the final commit therefore leaves a count that does not match, and the
// next run starts over.
void build(Station& st) {
    std::cerr << "building " << kRecords << " KUF records in " << benchDir() << " ...\n";
    st.PKO.open();
    {
        Transaction t(st.PKO);
        for (int p = 1; p <= 1000; ++p) {
            st.PKO.clear();
            st.PKO.U3_SPA = p;
            st.PKO.U3_NPA = *toCp1250("Dobavljač " + std::to_string(p) + " d.o.o.");
            st.PKO.U3_MPA = *toCp1250(p % 2 ? "Žepče" : "Tuzla");
            st.PKO.U3_MBR = "42000000" + std::to_string(10000 + p);
            if (!st.PKO.insert()) std::abort();
        }
        if (!t.commit()) std::abort();
    }
    st.PPO.open();
    for (const Company& c : kCompanies) {
        st.PPO.clear();
        st.PPO.U1_PRE = c.code;
        st.PPO.U1_NPR = *toCp1250("Preduzeće " + std::to_string(c.code) + " d.o.o.");
        st.PPO.U1_MPR = "Sarajevo";
        st.PPO.U1_MBR = "4200000000" + std::to_string(c.code);
        if (!st.PPO.insert()) std::abort();
    }
    Transaction t(st.KU);
    if (!t.active()) std::abort();
    for (const Company& c : kCompanies) {
        // Runs on through both years, so KU_RED does not repeat within a company.
        int red = 0;
        auto add = [&](int year, int i, int n) {
            st.KU.clear();
            st.KU.KU_PRE = c.code;
            st.KU.KU_RED = ++red;
            st.KU.KU_VRS = static_cast<std::uint8_t>(i % 7 == 0 ? 2 : 1);
            st.KU.KU_BRJ = "UF-" + std::to_string(year) + "/" + std::to_string(i);
            // Spreads the n rows evenly over days 0 to 364: i = 50,000 of 100,000 gets 50,000 *
            // 365 / 100,000 = 182, and the last row gets 364.
            const int d = static_cast<int>(static_cast<long long>(i) * 365 / n);
            st.KU.KU_DAD = day(year, d);
            // The measured query selects by KU_DAO. The cap at 364 keeps the date within its year,
            // so the selection for 2010 holds exactly the company's inYear rows.
            st.KU.KU_DAO = day(year, std::min(364, d + 1));
            st.KU.KU_DAP = day(year, std::min(364, d + i % 5));
            // Gives 1 to 1000, the partner codes inserted above, so every row finds its partner in
            // the join.
            st.KU.KU_DOB = 1 + (i * 31 + c.code) % 1000;
            // Between 10,000 and 3,696,196 cents. For i = 0 in company 1 it is 10,000 + 3,701 =
            // 13,701, which makes KU_IZN 16,030 and KU_IUP 2,329, both rounded down. They still
            // add up to the cent, 13,701 + 2,329 = 16,030, because 117% is the whole base plus the
            // same 17%.
            const std::int64_t base = 10000 + (i + c.code) % 997 * 3701;
            st.KU.KU_INP = Decimal::fromCents(base);
            st.KU.KU_IZN = Decimal::fromCents(base * 117 / 100);
            st.KU.KU_IUP = Decimal::fromCents(base * 17 / 100);
            st.KU.KU_UPO = st.KU.KU_IUP;
            if (!st.KU.insert()) std::abort();
        };
        for (int i = 0; i < c.before; ++i) add(2009, i, c.before);
        for (int i = 0; i < c.inYear; ++i) add(2010, i, c.inYear);
    }
    if (!t.commit()) std::abort();
}

PrintoutSettings year(int company) {
    PrintoutSettings s;
    s.period = {company, *Date::fromYmd(2010, 1, 1), *Date::fromYmd(2010, 12, 31)};
    s.processingDate = *Date::fromYmd(2011, 1, 15);
    return s;
}

// The best SQL of the same selection: the company's rows of the period in
// processing-date order, with the columns the book prints and the partner
// joined as the printout does.
struct RawQuery {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    // A read-only open does not create a missing database, so the book has to be built before a
    // RawQuery is made.
    RawQuery() {
        if (sqlite3_open_v2((benchDir() / "KUFPED.sqlite").string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK)
            std::abort();
        // SQLite looks up collations while preparing a statement, so this comes before the
        // prepare.
        sql::registerCollation(db);
        // The partners are in a database file of their own; attached as p, they can be joined in
        // one statement.
        const std::string attach = "ATTACH DATABASE '" + (benchDir() / "PKOMIT.sqlite").string() + "' AS p";
        if (sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
        const char* q = "SELECT k.KU_RED, k.KU_BRJ, k.KU_DAD, k.KU_DOB, k.KU_INP, k.KU_IZN, k.KU_IZP, k.KU_IUP, "
                        "k.KU_UPO, k.KU_UPN, p.U3_NPA, p.U3_MPA, p.U3_MBR FROM KUFPED k "
                        "LEFT JOIN p.PKOMIT p ON p.U3_SPA = k.KU_DOB "
                        "WHERE k.KU_PRE = ?1 AND k.KU_DAO BETWEEN ?2 AND ?3 ORDER BY k.KU_PRE, k.KU_DAO, k.KU_RED";
        if (sqlite3_prepare_v2(db, q, -1, &stmt, nullptr) != SQLITE_OK) {
            std::cerr << sqlite3_errmsg(db) << "\n";
            std::abort();
        }
    }
    ~RawQuery() {
        // The statement goes first: sqlite3_close refuses a connection that still has one.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    std::int64_t run(const PrintoutSettings& s) {
        // Lets the one prepared statement serve every repeat; SQLite rejects new bindings on a
        // statement that was stepped and not reset.
        sqlite3_reset(stmt);
        sqlite3_bind_int(stmt, 1, s.period.company);
        sqlite3_bind_int(stmt, 2, s.period.from.dayNumber());
        sqlite3_bind_int(stmt, 3, s.period.to.dayNumber());
        std::int64_t n = 0, sum = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // Columns 1 and 10 to 12 are text and add their length; the others are read as
            // integers. These indexes and the 13 follow the SELECT list and must change with it.
            for (int c = 0; c < 13; ++c) sum += c == 1 || c >= 10 ? sqlite3_column_bytes(stmt, c) : sqlite3_column_int64(stmt, c);
            ++n;
        }
        // Gives sum a use, so the additions above are not dead code to the optimizer.
        if (sum == 42) std::cerr << "";
        return n;
    }
};

template <class F>
double seconds(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The minimum is the run least disturbed by the rest of the machine. What f assigns outside
// itself, such as r.rows, is left from the last call, not the fastest.
template <class F>
double bestOf(int n, F&& f) {
    double best = 1e300;
    for (int i = 0; i < n; ++i) best = std::min(best, seconds(f));
    return best;
}

// The key includes its colon and must start the line. From "VmRSS:   1234 kB" atol skips the
// blanks and stops at the unit, giving 1234. Without the file or the key the result is 0.
long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
    return 0;
}

// Resets the peak resident size to the present one (Linux).
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Times are in seconds. collect and pdf come from the same repeat, sql and preview are minima of
// their own, and peakGrowthKb is the largest growth seen.
struct Run {
    std::int64_t rows = 0;
    int pages = 0;
    double sql = 0, collect = 0, pdf = 0, preview = 0;
    long peakGrowthKb = 0;
};

Run measure(Station& st, RawQuery& raw, int company, int repeats) {
    Run r;
    const PrintoutSettings s = year(company);
    r.sql = bestOf(repeats, [&] { r.rows = raw.run(s); });
    const fs::path pdf = benchDir() / ("print-" + std::to_string(company) + ".pdf");
    double best = 1e300, bestPdf = 1e300;
    for (int i = 0; i < repeats; ++i) {
        // The starting size for the peak. The peak is read before the preview is made, so the
        // growth covers collecting the rows and writing the PDF.
        const long before = statusKb("VmRSS:");
        resetPeak();
        report::Collected c;
        const double tc = seconds([&] { c = collectBookPages(st, BookPrintout::KUF, s); });
        if (!c.ok()) std::abort();
        const double tp = seconds([&] {
            if (!report::writePdf(*c.pages, pdf, "bench").empty()) std::abort();
        });
        r.peakGrowthKb = std::max(r.peakGrowthKb, statusKb("VmHWM:") - before);
        // Must be read before c.pages is moved away below.
        r.pages = c.pages->pageCount();
        // Keeps the pair with the smallest sum, not two separate minima: of 30 + 50 ms and 40 + 35
        // ms, the second is kept whole.
        if (tc + tp < best + bestPdf) {
            best = tc;
            bestPdf = tp;
        }
        // The preview of the rows just read: its window with page 1 drawn.
        std::shared_ptr<const report::Pages> pages(std::move(c.pages));
        // grab draws the window at once, without the event loop, so the time covers making,
        // opening, drawing and closing it.
        double tv = seconds([&] {
            auto* p = new kit::ReportPreview(kit::newThread(), pages, "bench");
            p->open();
            QImage shown = p->grab().toImage();
            if (shown.isNull()) std::abort();
            p->finish(Response::Cancelled);
        });
        // Handles what is still queued outside the timer, so it does not weigh on the next repeat.
        QApplication::processEvents();
        // preview starts at 0, which would win every minimum, so the first repeat assigns it.
        r.preview = i == 0 ? tv : std::min(r.preview, tv);
    }
    r.collect = best;
    r.pdf = bestPdf;
    fs::remove(pdf);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform in the QApplication constructor, so the default is set before it; a
    // platform given by the user stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuietSink sink;
    errors().setSink(&sink);
    fs::create_directories(benchDir());
    kit::setDataDir(benchDir());
    auto st = std::make_unique<Station>(benchDir());
    st->KU.open();
    if (st->KU.records() != kRecords) {
        // The file and the station are let go before the databases are deleted under them.
        st->KU.close();
        st.reset();
        // fs::remove does not fail on a missing file, so a first run passes here too.
        for (const char* f : {"KUFPED.sqlite", "PKOMIT.sqlite", "PPODAC.sqlite"}) fs::remove(benchDir() / f);
        st = std::make_unique<Station>(benchDir());
        st->KU.open();
        build(*st);
    }
    RawQuery raw;
    const Run small = measure(*st, raw, 1, 5);
    const Run large = measure(*st, raw, 2, 2);
    // The total per row is rows read plus PDF written; the SQL and preview times stay out of it.
    auto line = [](const char* name, const Run& r) {
        const double total = r.collect + r.pdf;
        std::printf("%s: %lld rows, %d pages; SQL of the same selection %.1f ms; rows read %.1f ms (%.2f x SQL); "
                    "PDF written %.1f ms; total %.3f s = %.1f us/row; preview page 1 %.1f ms; peak memory +%.1f MiB\n",
                    name, static_cast<long long>(r.rows), r.pages, r.sql * 1e3, r.collect * 1e3, r.collect / r.sql,
                    r.pdf * 1e3, total, total / static_cast<double>(r.rows) * 1e6, r.preview * 1e3,
                    r.peakGrowthKb / 1024.0);
    };
    line("10^3", small);
    line("10^5", large);
    const double perRowSmall = (small.collect + small.pdf) / static_cast<double>(small.rows);
    const double perRowLarge = (large.collect + large.pdf) / static_cast<double>(large.rows);
    std::printf("time per row at 10^5 / at 10^3 = %.2f (goal <= 2); preview page 1 after the rows are read: %.1f ms "
                "(goal < 1000)\n",
                perRowLarge / perRowSmall, large.preview * 1e3);
    return 0;
}
