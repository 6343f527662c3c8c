// The partner list over registers of 10^3 and 10^5 partners shaped like an
// office's (names that share their first words, a few hundred towns and
// municipalities, most partners in one country): opening it and showing the
// first page, switching to the name order, and a jump of the name locator.
// Each step is timed on both registers side by side in one run (goal: the
// larger costs at most twice the smaller), beside the best SQL queries that
// fetch the same page from the same file (the physical limit).
// Runs under Qt's offscreen platform.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "dictionary/error_manager.h"
#include "dictionary/sqlite_db.h"
#include "dictionary/station.h"
#include "masterdata/windows/BrowsePKOMIT.h"
#include "shell/windows/kit.h"

namespace fs = std::filesystem;
using namespace tolvera;

namespace {

// Index that setTab takes for the name order. Tab 0 is the code order, in which BM_SwitchToNameTab
// starts each measurement.
constexpr int kNameTab = 2;
// The index 0 or 1 into this array also selects the folder, the open list, the raw connection and
// the slots in Figures. The counter names 1e3 and 1e5 are fixed text, so new sizes need new names
// there.
const int kSizes[2] = {1000, 100000};

const char* const kWords[] = {"Čelik", "Šipad", "Žitopromet", "Đurđevak", "Ćilim", "Bosnalijek", "Energoinvest",
                              "Drvoprerada", "Mesopromet", "Agrokomerc", "Hidrogradnja", "Trgoprodukt", "Elektro",
                              "Auto centar", "Pekara", "Apoteka", "Ljekarna", "Građevinar", "Šumarija", "Vodovod",
                              "Konzum", "Bingo", "Zora", "Dženita", "Čistoća", "Putevi", "Stolarija", "Metal"};
const char* const kKinds[] = {"d.o.o.", "d.d.", "obrt", "SZR", "j.p.", "a.d."};
const char* const kTowns[] = {"Sarajevo", "Banja Luka", "Tuzla", "Zenica", "Mostar", "Bihać", "Brčko", "Bijeljina",
                              "Prijedor", "Trebinje", "Doboj", "Cazin", "Živinice", "Gradačac", "Žepče", "Čapljina",
                              "Goražde", "Šamac", "Konjic", "Travnik", "Visoko", "Lukavac", "Srebrenik", "Široki Brijeg"};

// There are 28 * 24 = 672 pairs of word and town, so in the large register about 149 partners
// share each beginning. Two in three names carry no number and so take one of only 672 * 6 = 4032
// forms: equal names are common, and a position in the name order needs the row number too. Each
// draw is a statement of its own, which keeps the sequence reproducible.
std::string name(std::mt19937& rng) {
    std::string n = kWords[rng() % std::size(kWords)];
    n += " ";
    n += kTowns[rng() % std::size(kTowns)];
    if (rng() % 3 == 0) n += " " + std::to_string(rng() % 100);
    n += " ";
    n += kKinds[rng() % std::size(kKinds)];
    return n;
}

class QuietSink : public MessageSink {
public:
    // Answers with the default button, so a message can't halt the run, and writes to standard
    // error, apart from the results.
    Button show(const Message& m) override {
        std::cerr << "message: " << m.title << ": " << m.text << "\n";
        return m.defaultButton;
    }
};

struct Registers {
    fs::path root;
    fs::path dir[2];
    QuietSink sink;
    Registers() {
        std::random_device rd;
        // The random suffix keeps runs at the same time in separate folders; the data itself comes
        // from the fixed seed below.
        root = fs::temp_directory_path() / ("tolvera-bench-partners-" + std::to_string(rd()));
        errors().setSink(&sink);
        for (int s = 0; s < 2; ++s) {
            dir[s] = root / std::to_string(kSizes[s]);
            fs::create_directories(dir[s]);
            Station st(dir[s]);
            st.PKO.open();
            Transaction tr(st.PKO);
            // Seeded anew for each size, so the small register holds the same partners as the
            // first 1000 of the large one. Adding, removing or reordering a draw in the loop
            // changes the data that follow it.
            std::mt19937 rng(7);
            // Codes run from 1 to the size without gaps, which lets BM_SwitchToNameTab draw any
            // code in that range and find a partner.
            for (int i = 1; i <= kSizes[s]; ++i) {
                st.PKO.clear();
                st.PKO.U3_SPA = i;
                st.PKO.U3_DRZ = rng() % 10 == 0 ? 2 + static_cast<int>(rng() % 20) : 1;
                st.PKO.U3_SRE = 1 + static_cast<int>(rng() % 12);
                st.PKO.U3_OPS = 1 + static_cast<int>(rng() % 140);
                st.PKO.U3_SIB = 1 + static_cast<int>(rng() % 30);
                // Cut after the conversion, when a letter is one byte, so the cut counts letters
                // and can't split one. "Hidrogradnja Široki Brijeg 99 d.o.o." has 36 letters and
                // loses its "d.o.o.".
                st.PKO.U3_NPA = toCp1250(name(rng))->substr(0, 30);
                st.PKO.U3_MPA = *toCp1250(kTowns[rng() % std::size(kTowns)]);
                st.PKO.U3_ADR = *toCp1250("Maršala Tita " + std::to_string(rng() % 200));
                // The generator gives at most 32 bits, so the sum keeps its 16 digits.
                st.PKO.U3_ZIR = std::to_string(1000000000000000ULL + rng());
                st.PKO.U3_MBR = std::to_string(4200000000000ULL + static_cast<unsigned>(i));
                st.PKO.U3_POB = std::to_string(200000000000ULL + static_cast<unsigned>(i));
                st.PKO.U3_TEL = "033/" + std::to_string(200000 + rng() % 700000);
                if (rng() % 5 == 0) st.PKO.U3_ORG = *toCp1250("Uprava\r\nPoslovnica Žepče\r\nSkladište Čapljina");
                st.PKO.U3_OBV = static_cast<std::uint8_t>(1 + rng() % 2);
                st.PKO.U3_PPO = static_cast<std::uint8_t>(1 + rng() % 3);
                if (!st.PKO.insert()) std::cerr << "insert failed\n";
            }
            if (!tr.commit()) std::cerr << "commit failed\n";
            st.PKO.close();
        }
    }
    ~Registers() {
        std::error_code ec;
        // The overload with an error code doesn't throw for a file it can't remove; an exception
        // leaving a destructor would end the process.
        fs::remove_all(root, ec);
    }
};

// Built at the first call and removed when the process ends. The benchmarks share it and must
// leave its records unchanged.
Registers& registers() {
    static Registers r;
    return r;
}

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t0) { return std::chrono::duration<double, std::micro>(Clock::now() - t0).count(); }

BrowsePKOMIT* openList(int s) {
    // Set first, since neither the new thread nor the window is handed a folder. The caller owns
    // the list and gives it back through closeList.
    kit::setDataDir(registers().dir[s]);
    auto* b = new BrowsePKOMIT(kit::newThread());
    b->open();
    return b;
}
void closeList(BrowsePKOMIT* b) {
    b->finish(Response::Completed);
    delete b;
}

// The same page straight from the file with the fewest statements.
class Raw {
public:
    explicit Raw(const fs::path& dir) {
        sqlite3_open_v2((dir / "PKOMIT.sqlite").string().c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        // Must come before the statements: SQLite can't prepare an ordering by a column whose
        // collation the connection doesn't know.
        sql::registerCollation(db_);
        // A negative size counts KiB, so this is 64 MiB.
        sql::exec(db_, "PRAGMA cache_size=-65536"); // as the engine's connections
        const std::string cols = sql::LayoutSql(PKOMIT::layout()).selectList();
        byCode_ = sql::Stmt(db_, "SELECT " + cols + " FROM PKOMIT ORDER BY U3_SPA, _row LIMIT ?");
        // Together with afterName_ this reads on from a position (name, row): first the rest of
        // the equal names, then the greater ones.
        sameName_ = sql::Stmt(db_, "SELECT " + cols + " FROM PKOMIT WHERE U3_NPA = ? AND _row >= ? ORDER BY _row LIMIT ?");
        fromName_ = sql::Stmt(db_, "SELECT " + cols + " FROM PKOMIT WHERE U3_NPA >= ? ORDER BY U3_NPA, _row LIMIT ?");
        afterName_ = sql::Stmt(db_, "SELECT " + cols + " FROM PKOMIT WHERE U3_NPA > ? ORDER BY U3_NPA, _row LIMIT ?");
    }
    // The statements are emptied by hand because members are destroyed only after this body, and
    // sqlite3_close refuses to close a connection that still has unfinalized statements.
    ~Raw() {
        byCode_ = {};
        sameName_ = {};
        fromName_ = {};
        afterName_ = {};
        sqlite3_close(db_);
    }
    // Opening the file and reading the first page by code.
    static int openFirstPage(const fs::path& dir, int page, std::string* firstName, std::int64_t* firstRow) {
        // A local connection, so the caller's time covers opening, preparing, reading and closing.
        Raw r(dir);
        sqlite3_bind_int(r.byCode_, 1, page);
        return r.rows(r.byCode_, firstName, firstRow);
    }
    // The page by name from a record on.
    int fromRecord(const std::string& name, std::int64_t row, int page) {
        sqlite3_bind_text(sameName_, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(sameName_, 2, row);
        sqlite3_bind_int(sameName_, 3, page);
        int n = rows(sameName_);
        sqlite3_bind_text(afterName_, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        // The second query fills what the first left: with a page of 20 and 6 equal names it
        // fetches 14. The first is limited to the page, so this is never negative, which SQLite
        // would take as no limit; 0 gives no rows.
        sqlite3_bind_int(afterName_, 2, page - n);
        return n + rows(afterName_);
    }
    // The page by name from a typed value on.
    int fromValue(const std::string& utf8, int page) {
        // The value need not be a whole name: reading starts at the first name not below it, and
        // gives fewer rows than a page near the end of the order.
        sqlite3_bind_text(fromName_, 1, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(fromName_, 2, page);
        return rows(fromName_);
    }

private:
    int rows(sqlite3_stmt* s, std::string* firstName = nullptr, std::int64_t* firstRow = nullptr) {
        static const int nameCol = PKOMIT::layout().fieldIndex("U3_NPA");
        // The select list holds the fields in layout order and then the row number, so the count
        // of fields is its index.
        static const int rowCol = static_cast<int>(PKOMIT::layout().fields.size());
        int n = 0;
        const int cols = sqlite3_column_count(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            // Reads each value both as bytes and as a number, so that the fetch includes getting
            // at the values. The sum means nothing; it only keeps the reads from being optimized
            // away.
            for (int c = 0; c < cols; ++c) sum_ += sqlite3_column_bytes(s, c) + sqlite3_column_int64(s, c);
            // Copied at once, as SQLite's pointer is valid only until the next step or reset.
            if (n == 0 && firstName) *firstName = reinterpret_cast<const char*>(sqlite3_column_text(s, nameCol));
            if (n == 0 && firstRow) *firstRow = sqlite3_column_int64(s, rowCol);
            ++n;
        }
        // Without the reset the next call could not bind new values to this statement.
        sqlite3_reset(s);
        benchmark::DoNotOptimize(sum_);
        return n;
    }
    sqlite3* db_ = nullptr;
    sql::Stmt byCode_, sameName_, fromName_, afterName_;
    std::int64_t sum_ = 0;
};

// Microseconds summed over the iterations, index 0 for the small register and 1 for the large.
// Sums of 300 and 450 over 3 iterations report 100, 150 and a ratio of 1.5, within the goal of 2.
struct Figures {
    double real[2] = {0, 0}, raw[2] = {0, 0};
    void report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations());
        state.counters["1e3_us"] = real[0] / n;
        state.counters["1e5_us"] = real[1] / n;
        state.counters["raw1e3_us"] = raw[0] / n;
        state.counters["raw1e5_us"] = raw[1] / n;
        state.counters["1e5/1e3"] = real[1] / real[0];
        state.counters["real/raw@1e5"] = real[1] / raw[1];
    }
};

void BM_OpenFirstPage(benchmark::State& state) {
    registers();
    Figures f;
    for (auto _ : state) {
        for (int s = 0; s < 2; ++s) {
            auto t0 = Clock::now();
            BrowsePKOMIT* b = openList(s);
            // The rows the list really shows become the limit of the raw query, so both sides
            // fetch equally many.
            const int page = b->model()->rowCount();
            f.real[s] += since(t0);
            // Closing stays out of the counters but not out of the benchmark's own time; the
            // counters are the figures to compare.
            closeList(b);
            t0 = Clock::now();
            if (Raw::openFirstPage(registers().dir[s], page, nullptr, nullptr) != page) state.SkipWithError("raw page differs");
            f.raw[s] += since(t0);
        }
    }
    f.report(state);
}

void BM_SwitchToNameTab(benchmark::State& state) {
    registers();
    BrowsePKOMIT* b[2] = {openList(0), openList(1)};
    Raw* raw[2] = {new Raw(registers().dir[0]), new Raw(registers().dir[1])};
    Figures f;
    std::mt19937 rng(3);
    for (auto _ : state) {
        for (int s = 0; s < 2; ++s) {
            // From a partner somewhere in the code order, highlighted at the top.
            b[s]->locate(QString::number(1 + rng() % kSizes[s]));
            b[s]->list()->setCurrentRowIndex(0);
            const int page = b[s]->model()->pageSize();
            auto& pk = b[s]->st().PKO;
            // Brings the top row's record into the file's buffer, from which the name and row are
            // taken. This must precede the switch, since the raw query has to start from the same
            // partner.
            b[s]->model()->load(0);
            const std::string name = pk.U3_NPA.utf8();
            const std::int64_t row = pk.currentRow();
            auto t0 = Clock::now();
            b[s]->setTab(kNameTab);
            f.real[s] += since(t0);
            benchmark::DoNotOptimize(b[s]->list()->currentRowIndex());
            t0 = Clock::now();
            benchmark::DoNotOptimize(raw[s]->fromRecord(name, row, page));
            f.raw[s] += since(t0);
            // Back to the code order outside the timed part, for the next locate by code.
            b[s]->setTab(0);
        }
    }
    f.report(state);
    for (int s = 0; s < 2; ++s) {
        delete raw[s];
        closeList(b[s]);
    }
}

void BM_NameLocatorJump(benchmark::State& state) {
    registers();
    BrowsePKOMIT* b[2] = {openList(0), openList(1)};
    Raw* raw[2] = {new Raw(registers().dir[0]), new Raw(registers().dir[1])};
    // Switched before the loop, so that only the jump is timed.
    for (auto* x : b) x->setTab(kNameTab);
    Figures f;
    std::mt19937 rng(11);
    for (auto _ : state) {
        // The start of a name as a bookkeeper types it: a word and a town's first letters.
        const QString q = QString::fromUtf8(kWords[rng() % std::size(kWords)]) + " " +
                          QString::fromUtf8(kTowns[rng() % std::size(kTowns)]).left(1 + static_cast<int>(rng() % 4));
        // Converted before the clocks start, and the same text goes to both registers.
        const std::string typed = q.toStdString();
        for (int s = 0; s < 2; ++s) {
            auto t0 = Clock::now();
            b[s]->locate(q);
            f.real[s] += since(t0);
            benchmark::DoNotOptimize(b[s]->list()->currentRowIndex());
            t0 = Clock::now();
            benchmark::DoNotOptimize(raw[s]->fromValue(typed, b[s]->model()->pageSize()));
            f.raw[s] += since(t0);
        }
    }
    f.report(state);
    for (int s = 0; s < 2; ++s) {
        delete raw[s];
        closeList(b[s]);
    }
}

// The unit applies to the benchmark's own time; the counters stay in microseconds.
BENCHMARK(BM_OpenFirstPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SwitchToNameTab)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NameLocatorJump)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication, which picks its platform when constructed. A value already in the
    // environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Builds both registers before the first benchmark, whose time would otherwise include it, and
    // after the arguments are accepted, so a mistyped option ends the run at once.
    registers();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
