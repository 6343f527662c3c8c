// ObradaKUFPED over one company's month (about 8*10^3 records) in a KUF book
// of 10^6: opening the window and its "Zbir" totals, beside a raw SQLite read
// of the same rows in the same order. Goal: window / raw <= 2. Runs under
// Qt's offscreen platform.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QLabel>

#include <cstdio>

#include "dictionary/record_access.h"
#include "dictionary/selection.h"
#include "dictionary/sqlite_db.h"
#include "kuf_book.h"
#include "side_by_side.h"
#include "processing/windows/ObradaKUFPED.h"
#include "shell/windows/kit.h"

using namespace tolvera;
using namespace tolvera::kufbook;

namespace {

// June 2010 (made on first use: the calendar's tables are set up by then).
Date from() { return *Date::fromYmd(2010, 6, 1); }
Date to() { return *Date::fromYmd(2010, 6, 30); }

struct Book {
    QuietSink sink;
    sqlite3* raw = nullptr;
    sqlite3_stmt* rawSelect = nullptr;

    Book() {
        errors().setSink(&sink);
        std::filesystem::create_directories(benchDir());
        {
            Station st(benchDir());
            st.KU.open();
            if (st.KU.records() != kRecords) {
                st.KU.close();
                std::filesystem::remove(benchDir() / "KUFPED.sqlite");
                Station fresh(benchDir());
                fresh.KU.open();
                build(fresh);
                fresh.KU.close();
            } else {
                st.KU.close();
            }
        }
        kit::setDataDir(benchDir());
        G1.W1_PRE = kCompany;
        G1.W1_DATOD = from();
        G1.W1_DATDO = to();
        // The raw read: the list's selection in its key order, every column
        // taken out of SQLite.
        if (sqlite3_open_v2((benchDir() / "KUFPED.sqlite").string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::abort();
        sql::registerCollation(raw);
        sql::LayoutSql q(KUFPED::layout());
        std::string s = "SELECT " + q.selectList() + " FROM " + q.table() +
                        " WHERE \"KU_PRE\" = ?1 AND \"KU_DAO\" BETWEEN ?2 AND ?3 ORDER BY \"KU_PRE\", \"KU_DAO\", \"KU_RED\", \"_row\"";
        if (sqlite3_prepare_v2(raw, s.c_str(), -1, &rawSelect, nullptr) != SQLITE_OK) {
            std::cerr << sqlite3_errmsg(raw) << "\n";
            std::abort();
        }
    }
    ~Book() {
        sqlite3_finalize(rawSelect);
        sqlite3_close(raw);
    }

    std::int64_t rawRead() {
        sqlite3_reset(rawSelect);
        sqlite3_bind_int(rawSelect, 1, kCompany);
        sqlite3_bind_int(rawSelect, 2, from().dayNumber());
        sqlite3_bind_int(rawSelect, 3, to().dayNumber());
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
            ++n;
        }
        benchmark::DoNotOptimize(sum);
        return n;
    }

    // The window as the query opens it, its first page, then "Zbir".
    QString window() {
        auto* w = new ObradaKUFPED(kit::newThread());
        w->open();
        w->sum();
        QString total = w->total(0)->text();
        w->finish(Response::Completed);
        delete w;
        return total;
    }
};

Book& book() {
    static Book b;
    return b;
}

// In turn in every round, the order changing: whatever else the machine
// does weighs on both alike.
void BM_ObradaKUFPEDWithZbir(benchmark::State& state) {
    Book& b = book();
    ::bench::sideBySide(
        state, "ObradaKUFPED + Zbir, company-month of ~8*10^3 in 10^6 vs raw read",
        [&] { return !b.window().isEmpty(); }, [&] { return b.rawRead() > 0; });
}
BENCHMARK(BM_ObradaKUFPEDWithZbir)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nKUF rows of the company-month: %lld of %d; Zbir %s (goal: ratio <= 2)\n",
                static_cast<long long>(book().rawRead()), kRecords, book().window().toUtf8().constData());
    ::bench::printSummary();
    benchmark::Shutdown();
    return 0;
}
