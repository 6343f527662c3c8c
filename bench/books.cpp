// The books' windows over books of 10^4 and 10^6 records of 50 companies
// shaped like an office's (a few large companies, many small ones, three
// years entered month by month, every company's records interleaved):
// - UnosKUFPED: the cursor entering the business unit (the company's
//   options read, its last sequence number found, its list shown from the
//   end) and an invoice saved as the cursor enters the save entry;
// - BrowseKIFPED: opening it with its first page, and switching its tabs.
// Each is timed beside the best SQL of the same selection on the same files
// in every round (the physical limit); the goal is that each costs at 10^6
// no more than twice what it costs at 10^4. Runs under Qt's offscreen
// platform; the books are built once into TOLVERA_BENCH_DIR (default: a
// folder in the temporary directory) and reused.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "books/windows/BrowseKIFPED.h"
#include "books/windows/UnosKUFPED.h"
#include "dictionary/error_manager.h"
#include "dictionary/record_access.h"
#include "dictionary/sqlite_db.h"
#include "dictionary/station.h"
#include "office.h"
#include "shell/windows/kit.h"
#include "side_by_side.h"

namespace fs = std::filesystem;
using namespace tolvera;

namespace {

constexpr int kShape = 1; // raise when the books' shape changes
constexpr int kCompanies = 50;
constexpr int kPartners = 2000;
constexpr std::int32_t kMeasured = 1;  // the largest company: a share 1/1 of the weights
constexpr std::int32_t kScratch = 99;  // the limit's own inserts go here
const int kSizes[2] = {10'000, 1'000'000};
const char* const kSizeNames[2] = {"10^4", "10^6"};

using office::mix;
using office::QuietSink;

void fail(const std::string& what) {
    std::cerr << "books benchmark: " << what << "\n";
    std::exit(1);
}

fs::path root() {
    if (const char* d = std::getenv("TOLVERA_BENCH_DIR"); d && *d) return fs::path(d) / "books";
    return fs::temp_directory_path() / "tolvera-bench-books";
}

// Company c of 1..50 gets a share 1/c of the records (about a fifth for
// company 1), three years of them, entered in date order.
void build(const fs::path& d, int n) {
    std::cerr << "building " << n << " KUF and KIF records of " << kCompanies << " companies in " << d << " ...\n";
    Station st(d);
    for (FileInstance* f : std::initializer_list<FileInstance*>{&st.PPO, &st.OPC, &st.RPO, &st.PKO, &st.KU, &st.KI}) f->open();
    for (int c = 1; c <= kCompanies; ++c) {
        st.PPO.clear();
        st.PPO.U1_PRE = c;
        st.PPO.U1_NPR = "Preduzece " + std::to_string(c);
        if (!st.PPO.insert()) fail("PPODAC");
        st.OPC.clear();
        st.OPC.OP_PRE = c;
        st.OPC.OP_OPC1 = st.OPC.OP_OPC2 = 1;
        if (!st.OPC.insert()) fail("OPCIJE");
    }
    for (int u = 1; u <= 3; ++u) {
        st.RPO.clear();
        st.RPO.U2_RAJ = u;
        st.RPO.U2_NRA = "Jedinica " + std::to_string(u);
        if (!st.RPO.insert()) fail("RPODAC");
    }
    {
        Transaction t(st.PKO);
        for (int p = 1; p <= kPartners; ++p) {
            st.PKO.clear();
            st.PKO.U3_SPA = p;
            st.PKO.U3_NPA = "Partner " + std::to_string(p);
            st.PKO.U3_MBR = std::to_string(4200000000000LL + p);
            st.PKO.U3_OBV = static_cast<std::uint8_t>(p % 4 == 0 ? 2 : 1);
            st.PKO.U3_PPO = static_cast<std::uint8_t>(1 + p % 3);
            if (!st.PKO.insert()) fail("PKOMIT");
        }
        if (!t.commit()) fail("PKOMIT");
    }
    std::vector<double> cumulative;
    double sum = 0;
    for (int c = 1; c <= kCompanies; ++c) cumulative.push_back(sum += 1.0 / c);
    std::vector<std::int32_t> kuf(kCompanies + 1, 0), kif(kCompanies + 1, 0);
    const std::int32_t first = Date::fromYmd(2021, 1, 1)->dayNumber();
    Transaction tku(st.KU), tki(st.KI);
    for (int i = 0; i < n; ++i) {
        const std::uint64_t h = mix(static_cast<std::uint64_t>(i));
        const double pick = static_cast<double>(h % 1'000'000) / 1'000'000.0 * sum;
        const int c = 1 + static_cast<int>(std::lower_bound(cumulative.begin(), cumulative.end(), pick) - cumulative.begin());
        const Date dated = Date::fromDayNumber(first + static_cast<std::int32_t>(static_cast<long long>(i) * 1095 / n));
        auto& u = st.KU;
        u.clear();
        u.KU_PRE = c, u.KU_RED = ++kuf[static_cast<std::size_t>(c)], u.KU_RAJ = static_cast<std::int32_t>(1 + h % 3);
        u.KU_TPF = 1, u.KU_VRS = 1, u.KU_DAD = dated, u.KU_DAO = dated, u.KU_DAP = dated;
        u.KU_BRJ = "UF-" + std::to_string(h % 100000);
        u.KU_DOB = static_cast<std::int32_t>(1 + (h >> 20) % kPartners);
        const std::int64_t base = 1000 + static_cast<std::int64_t>((h >> 30) % 5'000'000);
        u.KU_INP = Decimal::fromCents(base), u.KU_IUP = Decimal::fromCents(base * 17 / 100);
        u.KU_IZN = Decimal::fromCents(base + base * 17 / 100), u.KU_UPO = u.KU_IUP;
        if (!u.insert()) fail("KUFPED");
        auto& k = st.KI;
        k.clear();
        k.KI_PRE = c, k.KI_RED = ++kif[static_cast<std::size_t>(c)], k.KI_RAJ = static_cast<std::int32_t>(1 + (h >> 8) % 3);
        k.KI_TPF = 1, k.KI_DAD = dated, k.KI_KUP = static_cast<std::int32_t>(1 + (h >> 40) % kPartners);
        k.KI_BRJ = std::to_string(k.KI_RED) + "/" + std::to_string(dated.year() % 100);
        k.KI_OSN = Decimal::fromCents(base), k.KI_IPO = Decimal::fromCents(base * 17 / 100);
        k.KI_IZN = Decimal::fromCents(base + base * 17 / 100);
        if (!k.insert()) fail("KIFPED");
    }
    if (!tku.commit() || !tki.commit()) fail("commit");
}

const fs::path& booksIn(int s) {
    static fs::path dirs[2];
    if (dirs[s].empty()) {
        static QuietSink sink;
        errors().setSink(&sink);
        const fs::path d = root() / std::to_string(kSizes[s]);
        const fs::path stamp = d / ("books-shape-" + std::to_string(kShape));
        if (!fs::exists(stamp)) {
            fs::remove_all(d);
            fs::create_directories(d);
            build(d, kSizes[s]);
            std::ofstream(stamp) << "built\n";
        }
        dirs[s] = d;
    }
    return dirs[s];
}

// The best SQL of the same selections, on a connection of its own.
class Raw {
public:
    Raw(const fs::path& dir, const std::string& label, bool write = false) : label_(label) {
        const int flags = (write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2((dir / (label + ".sqlite")).string().c_str(), &db_, flags, nullptr) != SQLITE_OK) fail("raw open");
        sql::registerCollation(db_);
        sql::exec(db_, "PRAGMA cache_size=-65536"); // as the engine's connections
        if (write) sql::exec(db_, "PRAGMA journal_mode=DELETE");
    }
    ~Raw() {
        stmts_.clear();
        sqlite3_close_v2(db_);
    }
    sqlite3* db() const { return db_; }
    sqlite3_stmt* stmt(const std::string& text) {
        for (auto& [t, s] : stmts_)
            if (t == text) return s;
        stmts_.emplace_back(text, sql::Stmt(db_, text));
        if (!stmts_.back().second.ok()) fail(sqlite3_errmsg(db_));
        return stmts_.back().second;
    }
    // Steps a bound statement through, touching every column; the rows read.
    int rows(sqlite3_stmt* s) {
        int n = 0;
        const int cols = sqlite3_column_count(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < cols; ++c) sum_ += sqlite3_column_bytes(s, c) + sqlite3_column_int64(s, c);
            ++n;
        }
        sqlite3_reset(s);
        benchmark::DoNotOptimize(sum_);
        return n;
    }

private:
    std::string label_;
    sqlite3* db_ = nullptr;
    std::vector<std::pair<std::string, sql::Stmt>> stmts_;
    std::int64_t sum_ = 0;
};

const std::string& kufColumns() {
    static const std::string c = sql::LayoutSql(KUFPED::layout()).selectList();
    return c;
}
const std::string& kifColumns() {
    static const std::string c = sql::LayoutSql(KIFPED::layout()).selectList();
    return c;
}

// The last page of a company's KUF records, the last sequence number first.
int lastKufPage(Raw& raw, std::int32_t company, int page) {
    sqlite3_stmt* s = raw.stmt("SELECT " + kufColumns() + " FROM KUFPED WHERE KU_PRE = ? ORDER BY KU_RED DESC, _row DESC LIMIT ?");
    sqlite3_bind_int(s, 1, company);
    sqlite3_bind_int(s, 2, page);
    return raw.rows(s);
}
bool automatic(Raw& options, std::int32_t company) {
    sqlite3_stmt* s = options.stmt("SELECT OP_OPC1 FROM OPCIJE WHERE OP_PRE = ?");
    sqlite3_bind_int(s, 1, company);
    const bool yes = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 1;
    sqlite3_reset(s);
    return yes;
}

UnosKUFPED* openUnos(int s) {
    kit::setDataDir(booksIn(s));
    auto* w = new UnosKUFPED(kit::newThread());
    w->open();
    w->rules().L1.KU_PRE = kMeasured;
    w->redraw();
    return w;
}
void close(kit::KitWindow* w) {
    w->finish(Response::Cancelled);
    delete w;
}

// An invoice as typed, ready to be booked under the window's next number.
void typeInvoice(KUFPED& v) {
    v.KU_RAJ = 1, v.KU_TPF = 1, v.KU_VRS = 1, v.KU_DOB = 17;
    v.KU_BRJ = std::string_view("UF-BENCH");
    v.KU_DAD = v.KU_DAO = v.KU_DAP = *Date::fromYmd(2023, 12, 15);
    v.KU_INP = Decimal::fromCents(100000), v.KU_IUP = Decimal::fromCents(17000);
    v.KU_IZN = Decimal::fromCents(117000), v.KU_UPO = v.KU_IUP;
}

void BM_UnitEntry(benchmark::State& state) {
    const int s = static_cast<int>(state.range(0));
    UnosKUFPED* w = openUnos(s);
    Raw options(booksIn(s), "OPCIJE"), book(booksIn(s), "KUFPED");
    const int page = w->listModel()->pageSize();
    std::int32_t expected = 0;
    bench::sideBySide(
        state, std::string("UnosKUFPED: the cursor enters the business unit, ") + kSizeNames[s] + " records",
        [&] {
            w->rules().L1.KU_RED = 0;
            w->enterField("KU_RAJ");
            expected = w->rules().L1.KU_RED;
            return expected > 1 && w->listModel()->rowCount() > 0;
        },
        [&] { return automatic(options, kMeasured) && lastKufPage(book, kMeasured, page + 1) > 0; });
    close(w);
}

void BM_SaveInvoice(benchmark::State& state) {
    const int s = static_cast<int>(state.range(0));
    UnosKUFPED* w = openUnos(s);
    w->enterField("KU_RAJ");
    const std::int32_t before = w->rules().L1.KU_RED - 1;
    Raw raw(booksIn(s), "KUFPED", true);
    const sql::LayoutSql layout(KUFPED::layout());
    const int page = w->listModel()->pageSize();
    KUFPED rec;
    typeInvoice(rec);
    rec.KU_PRE = kScratch;
    std::int32_t scratchRed = 0;
    bench::sideBySide(
        state, std::string("UnosKUFPED: an invoice saved, ") + kSizeNames[s] + " records",
        [&] {
            typeInvoice(w->rules().L1);
            const std::int32_t red = w->rules().L1.KU_RED;
            w->enterField(std::string(books::kSaveEntry));
            return w->rules().L1.KU_RED == red + 1;
        },
        [&] {
            // The record added, then the list's last page read again.
            rec.KU_RED = ++scratchRed;
            sqlite3_stmt* ins = raw.stmt(layout.insert());
            int i = 1;
            for (const FieldDesc& f : KUFPED::layout().fields) {
                if (isText(f)) {
                    const std::string t = toUtf8(getText(&rec, f));
                    sqlite3_bind_text(ins, i++, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_int64(ins, i++, getInt(&rec, f));
                }
            }
            const bool ok = sqlite3_step(ins) == SQLITE_DONE;
            sqlite3_reset(ins);
            return ok && lastKufPage(raw, kScratch, page + 1) > 0;
        });
    close(w);
    // The book as it was, for the next run.
    sqlite3_stmt* del = raw.stmt("DELETE FROM KUFPED WHERE (KU_PRE = ? AND KU_RED > ?) OR KU_PRE = ?");
    sqlite3_bind_int(del, 1, kMeasured);
    sqlite3_bind_int(del, 2, before);
    sqlite3_bind_int(del, 3, kScratch);
    if (sqlite3_step(del) != SQLITE_DONE) fail("clean-up");
    sqlite3_reset(del);
}

void BM_BrowseOpen(benchmark::State& state) {
    const int s = static_cast<int>(state.range(0));
    kit::setDataDir(booksIn(s));
    int page = 0;
    {
        auto* b = new BrowseKIFPED(kit::newThread());
        b->open();
        page = b->model()->pageSize();
        close(b);
    }
    bench::sideBySide(
        state, std::string("BrowseKIFPED: opened with its first page, ") + kSizeNames[s] + " records",
        [&] {
            auto* b = new BrowseKIFPED(kit::newThread());
            b->open();
            const bool ok = b->model()->rowCount() > 0;
            close(b);
            return ok;
        },
        [&] {
            // The file opened, the first page by company and sequence number
            // (and the record after it, which tells whether there are more).
            Raw raw(booksIn(s), "KIFPED");
            sqlite3_stmt* q = raw.stmt("SELECT " + kifColumns() + " FROM KIFPED ORDER BY KI_PRE, KI_RED, _row LIMIT ?");
            sqlite3_bind_int(q, 1, page + 1);
            return raw.rows(q) > 0;
        });
}

void BM_BrowseTabs(benchmark::State& state) {
    const int s = static_cast<int>(state.range(0));
    kit::setDataDir(booksIn(s));
    auto* b = new BrowseKIFPED(kit::newThread());
    b->open();
    Raw raw(booksIn(s), "KIFPED");
    const int page = b->model()->pageSize();
    // The tabs' keys, each as its equal records then those after them.
    struct Order { const char* field; };
    const Order orders[4] = {{"KI_PRE"}, {"KI_KUP"}, {"KI_BRJ"}, {"KI_RAJ"}};
    int tab = 0;
    bench::sideBySide(
        state, std::string("BrowseKIFPED: the next tab, ") + kSizeNames[s] + " records",
        [&] {
            tab = (tab + 1) % 4;
            b->setTab(tab);
            return b->model()->rowCount() > 0;
        },
        [&] {
            // The highlighted record's page in the new order: the records of
            // its key value from it on, then those after the value.
            const int r = std::max(0, b->list()->currentRowIndex());
            if (!b->model()->load(r)) return false;
            const KIFPED& h = b->st().KI;
            const std::int64_t row = b->st().KI.currentRow();
            const std::string f = orders[tab].field;
            const std::string rest = tab == 0 ? "KI_RED, _row" : "_row";
            sqlite3_stmt* same = raw.stmt("SELECT " + kifColumns() + " FROM KIFPED WHERE " + f + " = ? AND " +
                                          (tab == 0 ? "(KI_RED > ? OR (KI_RED = ? AND _row >= ?))" : "_row >= ? AND 1 = ? AND 1 = ?") +
                                          " ORDER BY " + rest + " LIMIT ?");
            sqlite3_stmt* after = raw.stmt("SELECT " + kifColumns() + " FROM KIFPED WHERE " + f + " > ? ORDER BY " + f + ", " + rest + " LIMIT ?");
            const FieldDesc& fd = KIFPED::layout().fields[static_cast<std::size_t>(KIFPED::layout().fieldIndex(f))];
            auto bindKey = [&](sqlite3_stmt* q) {
                if (isText(fd)) {
                    const std::string t = toUtf8(getText(&h, fd));
                    sqlite3_bind_text(q, 1, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_int64(q, 1, getInt(&h, fd));
                }
            };
            bindKey(same);
            if (tab == 0) {
                sqlite3_bind_int(same, 2, h.KI_RED);
                sqlite3_bind_int(same, 3, h.KI_RED);
                sqlite3_bind_int64(same, 4, row);
            } else {
                sqlite3_bind_int64(same, 2, row);
                sqlite3_bind_int(same, 3, 1);
                sqlite3_bind_int(same, 4, 1);
            }
            sqlite3_bind_int(same, 5, page + 1);
            const int n = raw.rows(same);
            bindKey(after);
            sqlite3_bind_int(after, 2, page + 1 - n);
            return n + raw.rows(after) > 0;
        });
    close(b);
}

BENCHMARK(BM_UnitEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveInvoice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BrowseOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BrowseTabs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Each step at 10^6 beside the same step at 10^4: the goal is at most 2.
void scaling() {
    const auto& all = bench::compared();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& w = all[i].what;
        const auto at = w.find(kSizeNames[0]);
        if (at == std::string::npos) continue;
        std::string big = w;
        big.replace(at, 4, kSizeNames[1]);
        for (const auto& c : all)
            if (c.what == big)
                bench::note(w.substr(0, at) + "10^6 / 10^4", c.realMs, all[i].realMs, c.realMs / all[i].realMs);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    booksIn(0), booksIn(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scaling();
    bench::printSummary();
    return 0;
}
