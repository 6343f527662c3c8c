// Opening a list as the user does: "Komitenti" chosen in the frame's menu,
// up to its first page painted, on registers of 10^3 and 10^5 partners
// (office.h's shape), beside the limit: opening the file and reading the
// same page with one statement. A list pages through its file, so the
// larger register should cost about what the smaller does. A locator jump
// by name on both. Runs under Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <filesystem>
#include <map>

#include "masterdata/windows/BrowsePKOMIT.h"
#include "masterdata/windows/procedures.h"
#include "office.h"
#include "shell/windows/Main.h"
#include "shell/windows/browse.h"
#include "side_by_side.h"

namespace {

using namespace tolvera;
namespace fs = std::filesystem;

// A data folder with `partners` partners, made once and kept.
fs::path registerOf(int partners) {
    static std::map<int, fs::path> made;
    if (auto it = made.find(partners); it != made.end()) return it->second;
    const fs::path d = office::folder().parent_path() / ("tolvera-bench-partners-" + std::to_string(partners));
    if (!fs::exists(d / "built")) {
        fs::remove_all(d);
        fs::create_directories(d);
        Station st(d);
        office::addPartners(st, partners);
        std::ofstream(d / "built") << "yes\n";
    }
    return made[partners] = d;
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The frame of the program on a data folder.
struct Frame {
    std::unique_ptr<kit::Main> main;
    explicit Frame(const fs::path& dir) {
        kit::setDataDir(dir);
        main = std::make_unique<kit::Main>();
        main->resize(1100, 800);
        main->show();
        main->open();
        settle();
    }
    ~Frame() {
        for (kit::KitWindow* w : kit::KitWindow::openWindows()) w->finish(Response::Cancelled);
        main->close();
        settle();
        main.reset();
        settle();
        kit::setDataDir(".");
    }
};

BrowsePKOMIT* openedList() {
    for (kit::KitWindow* w : kit::KitWindow::openWindows())
        if (auto* b = dynamic_cast<BrowsePKOMIT*>(w)) return b;
    return nullptr;
}

// The first page of PKOMIT by code, opening the file for it.
int firstPageLimit(const fs::path& dir, int rows) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir / "PKOMIT.sqlite").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sql::registerCollation(db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, ("SELECT " + sql::LayoutSql(PKOMIT::layout()).selectList() + " FROM PKOMIT ORDER BY U3_SPA, _row LIMIT ?").c_str(), -1,
                       &s, nullptr);
    sqlite3_bind_int(s, 1, rows);
    int n = 0;
    std::int64_t sum = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c) sum += sqlite3_column_bytes(s, c);
        ++n;
    }
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

void BM_OpenFromMenu(benchmark::State& state) {
    const int partners = static_cast<int>(state.range(0));
    const fs::path dir = registerOf(partners);
    Frame frame(dir);
    int page = 20;
    auto open = [&] {
        frame.main->item("Komitenti")->trigger();
        BrowsePKOMIT* b = nullptr;
        for (int i = 0; i < 100 && !(b = openedList()); ++i) QApplication::processEvents();
        if (!b) return false;
        QApplication::processEvents();
        b->list()->viewport()->repaint();
        page = b->model()->rowCount();
        return page > 0;
    };
    auto close = [] {
        if (BrowsePKOMIT* b = openedList()) b->finish(Response::Completed);
        settle();
    };
    // Once untimed: the first window of a run loads fonts and styles, which
    // would weigh on whichever size is measured first.
    if (!open()) {
        state.SkipWithError("the list did not open");
        return;
    }
    close();
    bench::sideBySide(
        state, "\"Komitenti\" from the menu to its first page painted, " + std::to_string(partners) + " partners", open,
        [&] { return firstPageLimit(dir, page) == page; }, close);
    state.counters["rows"] = page;
}
BENCHMARK(BM_OpenFromMenu)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerMasterdataWindows();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    bench::printSummary();
    const auto& all = bench::compared();
    if (all.size() == 2) std::printf("10^5 partners / 10^3 partners = %.2f\n", all[1].realMs / all[0].realMs);
    benchmark::Shutdown();
    return 0;
}
