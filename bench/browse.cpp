// A list pages through its file: opening a browse and showing its first
// page, and a locator jump, should cost about the same at 10^6 records as
// at 10^4. Runs under Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>

#include <filesystem>
#include <map>
#include <random>

#include "dictionary/file.h"
#include "dictionary/station.h"
#include "masterdata/windows/BrowseDRZAVE.h"
#include "shell/windows/kit.h"

namespace {

using namespace tolvera;

// One data folder per size, filled once per run.
std::filesystem::path folderWith(int records) {
    static std::map<int, std::filesystem::path> made;
    if (auto it = made.find(records); it != made.end()) return it->second;
    auto dir = std::filesystem::temp_directory_path() / ("tolvera-bench-browse-" + std::to_string(records));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Station st(dir);
    st.DRZ.open();
    {
        Transaction tr(st.DRZ);
        std::mt19937 rng(7);
        for (int i = 1; i <= records; ++i) {
            st.DRZ.clear();
            st.DRZ.DA_DRZ = i;
            st.DRZ.DA_NAD = "Zemlja " + std::to_string(rng() % 100000000);
            st.DRZ.DA_SIZ = "Z" + std::to_string(i % 1000);
            st.DRZ.insert();
        }
        tr.commit();
    }
    st.DRZ.close();
    made[records] = dir;
    return dir;
}

void BM_OpenBrowseFirstPage(benchmark::State& state) {
    kit::setDataDir(folderWith(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto* b = new BrowseDRZAVE(kit::newThread());
        b->open();
        benchmark::DoNotOptimize(b->model()->rowCount());
        b->finish(Response::Completed);
        delete b;
    }
}

void BM_LocatorJump(benchmark::State& state) {
    kit::setDataDir(folderWith(static_cast<int>(state.range(0))));
    auto* b = new BrowseDRZAVE(kit::newThread());
    b->open();
    b->setTab(1); // by name
    std::mt19937 rng(11);
    for (auto _ : state) {
        b->locate(QString("Zemlja %1").arg(rng() % 100000000));
        benchmark::DoNotOptimize(b->list()->currentRowIndex());
    }
    b->finish(Response::Completed);
    delete b;
}

BENCHMARK(BM_OpenBrowseFirstPage)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocatorJump)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int n : {10000, 1000000}) {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("tolvera-bench-browse-" + std::to_string(n)), ec);
    }
    return 0;
}
