// ObradaKUFPED over one company's month (about 8*10^3 records) in a KUF book
// of 10^6: opening the window and its "Zbir" totals, beside a raw SQLite read
// of the same rows in the same order. Goal: window / raw <= 2. Runs under
// Qt's offscreen platform.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QLabel>

#include <chrono>
#include <cstdio>

#include "dictionary/record_access.h"
#include "dictionary/selection.h"
#include "dictionary/sqlite_db.h"
#include "kuf_book.h"
#include "processing/windows/ObradaKUFPED.h"
#include "shell/windows/kit.h"

using namespace tolvera;
using namespace tolvera::bench;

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

void BM_RawRead(benchmark::State& state) {
    std::int64_t rows = 0;
    for (auto _ : state) rows = book().rawRead();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ObradaKUFPEDWithZbir(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(book().window());
}
BENCHMARK(BM_ObradaKUFPEDWithZbir)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    Book& b = book();
    const double raw = bestOf(7, [&] { b.rawRead(); });
    const double win = bestOf(7, [&] { b.window(); });
    std::printf("\nZbir: %s\n", b.window().toUtf8().constData());
    std::printf("\nKUF rows of the company-month: %lld of %d; best of 7: raw read %.1f ms, ObradaKUFPED with Zbir %.1f ms; "
                "window/raw = %.2f (goal <= 2)\n",
                static_cast<long long>(b.rawRead()), kRecords, raw * 1e3, win * 1e3, win / raw);
    benchmark::Shutdown();
    return 0;
}
