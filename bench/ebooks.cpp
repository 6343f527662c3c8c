// The e-KUF and the e-KIF of a month on the office's books (office.h),
// each beside its limit: the best SQL of the same selection on the same
// files (the same rows in the same order, the partner joined, the company's
// tax number read), its lines written to a file made durable and whole as
// the submission file must be (a new file synced and renamed over the old
// one, the folder synced). The writers also pass every line through the
// work file the lines are gathered in and copy it to the submission: that
// is theirs to do and stays in their time.
//
// Each comparison runs twice: with the e-book folder on the disk, as the
// user has it, and on a memory file system, where syncing costs nothing and
// the comparison shows what reading and writing the lines cost.
//
// The e-KUF selects by the date of receipt: the month of a company with 10^4
// KUF records and of one with 10^6 should cost about the same.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "office.h"
#include "side_by_side.h"
#include "dictionary/selection.h"
#include "dictionary/sqlite_db.h"
#include "ebooks/ebooks.h"

namespace {

using namespace tolvera;
namespace fs = std::filesystem;

// The e-book folder of a comparison: on the disk beside the books, or in memory.
fs::path ebookFolder(bool memory) {
    fs::path f = memory ? fs::path("/dev/shm") / ("tolvera-bench-ebooks-" + std::to_string(::getpid())) : office::books() / "Tolvera";
    fs::create_directories(f);
    return f;
}

// What the window holds open while a writer runs.
struct Window {
    Station st{office::books()};
    Window() {
        for (FileInstance* f : {static_cast<FileInstance*>(&st.KIFN), static_cast<FileInstance*>(&st.KUFN), static_cast<FileInstance*>(&st.KI),
                                static_cast<FileInstance*>(&st.KU), static_cast<FileInstance*>(&st.PKO), static_cast<FileInstance*>(&st.PPO)})
            f->open();
    }
};

// yyyy-mm-dd, or nothing for no date.
void appendIso(std::string& out, std::int64_t day) {
    if (day == 0) return;
    Date d = Date::fromDayNumber(static_cast<std::int32_t>(day));
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    out += b;
}

void appendCents(std::string& out, std::int64_t c) {
    char b[32];
    const std::int64_t a = c < 0 ? -c : c;
    std::snprintf(b, sizeof b, "%s%lld.%02lld", c < 0 ? "-" : "", static_cast<long long>(a / 100), static_cast<long long>(a % 100));
    out += b;
}

void appendText(std::string& out, sqlite3_stmt* s, int i, int first = -1) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    int n = sqlite3_column_bytes(s, i);
    if (first >= 0 && n > first) n = first; // the UTF-8 bytes: the limit is spared the conversion
    if (t) out.append(t, static_cast<std::size_t>(n));
}

// The whole text in place of the file, as a submission must be written:
// never half there, whatever happens (a new file beside it, synced, renamed
// over it, the folder synced).
bool writeDurably(const fs::path& file, const std::string& text) {
    fs::path tmp = file;
    tmp += ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tmp.c_str(), file.c_str()) == 0;
    const int dfd = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return ok;
}

// The limit of one book: one statement over the book with the partners and
// the company attached; the lines built in memory and written at once.
class Limit {
public:
    Limit(const std::string& book, const std::string& select, int amounts, bool kuf)
        : db_(book), amounts_(amounts), kuf_(kuf) {
        const auto dir = office::books();
        sql::exec(db_.get(), ("ATTACH '" + (dir / "PKOMIT.sqlite").string() + "' AS pko").c_str());
        sql::exec(db_.get(), ("ATTACH '" + (dir / "PPODAC.sqlite").string() + "' AS ppo").c_str());
        rows_ = db_.prepare(select);
        company_ = db_.prepare("SELECT U1_POB FROM ppo.PPODAC WHERE U1_PRE = ?1");
    }
    ~Limit() {
        sqlite3_finalize(rows_);
        sqlite3_finalize(company_);
    }
    // Columns of `select`: type, number, JCI, date, JCI date, [receipt date,] name, seat, tax number, id, amounts...
    bool run(std::int32_t company, const fs::path& file, int& lines) {
        std::string out;
        out.reserve(1 << 20);
        sqlite3_bind_int(company_, 1, company);
        if (sqlite3_step(company_) != SQLITE_ROW) return false;
        out += "1;";
        appendText(out, company_, 0, 12);
        out += kuf_ ? ";2203;1;01;2022-04-01;12:00:00\r\n" : ";2203;2;01;2022-04-01;12:00:00\r\n";
        sqlite3_reset(company_);
        sqlite3_bind_int(rows_, 1, company);
        sqlite3_bind_int(rows_, 2, office::measuredFrom().dayNumber());
        sqlite3_bind_int(rows_, 3, office::measuredTo().dayNumber());
        std::vector<std::int64_t> totals(static_cast<std::size_t>(amounts_), 0);
        int seq = 0;
        const int firstAmount = kuf_ ? 10 : 9;
        while (sqlite3_step(rows_) == SQLITE_ROW) {
            const bool jci = sqlite3_column_int(rows_, 0) == 4;
            char head[32];
            std::snprintf(head, sizeof head, "2;2203;%d;%02d;", ++seq, sqlite3_column_int(rows_, 0));
            out += head;
            appendText(out, rows_, jci ? 2 : 1);
            out += ';';
            appendIso(out, sqlite3_column_int64(rows_, jci ? 4 : 3));
            int c = 5;
            if (kuf_) {
                out += ';';
                appendIso(out, sqlite3_column_int64(rows_, c++));
            }
            for (int k = 0; k < 4; ++k, ++c) {
                out += ';';
                appendText(out, rows_, c, k == 2 ? 12 : k == 3 ? 13 : -1);
            }
            for (int a = 0; a < amounts_; ++a) {
                const std::int64_t v = sqlite3_column_int64(rows_, firstAmount + a);
                totals[static_cast<std::size_t>(a)] += v;
                out += ';';
                appendCents(out, v);
            }
            out += "\r\n";
        }
        sqlite3_reset(rows_);
        out += "3";
        for (std::int64_t t : totals) {
            out += ';';
            appendCents(out, t);
        }
        out += ';' + std::to_string(seq) + "\r\n";
        lines = seq;
        return writeDurably(file, out);
    }

private:
    office::RawDb db_;
    sqlite3_stmt* rows_ = nullptr;
    sqlite3_stmt* company_ = nullptr;
    int amounts_;
    bool kuf_;
};

const std::string kKufSelect =
    "SELECT k.KU_TPF, k.KU_BRJ, k.KU_JCI, k.KU_DAD, k.KU_DJC, k.KU_DAP, p.U3_NPA, p.U3_MPA, p.U3_POB, p.U3_MBR,"
    " k.KU_INP, k.KU_IZN, k.KU_IZP, k.KU_IUP, k.KU_UPO, k.KU_UPN, k.KU_IFB, k.KU_IRS, k.KU_IDB"
    " FROM KUFPED k LEFT JOIN pko.PKOMIT p ON p.U3_SPA = k.KU_DOB"
    " WHERE k.KU_PRE = ?1 AND k.KU_DAP BETWEEN ?2 AND ?3 ORDER BY k.KU_RED, k._row";
const std::string kKifSelect =
    "SELECT k.KI_TPF, k.KI_BRJ, k.KI_JCI, k.KI_DAD, k.KI_DJC, p.U3_NPA, p.U3_MPA, p.U3_POB, p.U3_MBR,"
    " k.KI_IZN, k.KI_IZP, k.KI_IZI, k.KI_OSP, k.KI_OSN, k.KI_IPO, k.KI_IPN, k.KI_IPD, k.KI_IFB, k.KI_IRS, k.KI_IDB"
    " FROM KIFPED k LEFT JOIN pko.PKOMIT p ON p.U3_SPA = k.KI_KUP"
    " WHERE k.KI_PRE = ?1 AND k.KI_DAD BETWEEN ?2 AND ?3 ORDER BY k.KI_DAD, k.KI_RED, k._row";

void selectMonth(std::int32_t company) {
    G1.W1_PRE = company;
    G1.W1_DATOD = office::measuredFrom();
    G1.W1_DATDO = office::measuredTo();
}

void compare(benchmark::State& state, bool kuf) {
    const std::int32_t company = static_cast<std::int32_t>(state.range(0));
    const bool memory = state.range(1) == 1;
    const fs::path folder = ebookFolder(memory);
    setenv("TOLVERA_FOLDER", folder.c_str(), 1);
    Window w;
    Limit limit(kuf ? "KUFPED" : "KIFPED", kuf ? kKufSelect : kKifSelect, kuf ? 9 : 11, kuf);
    selectMonth(company);
    int realLines = 0, limitLines = 0;
    std::string what = std::string(kuf ? "e-KUF" : "e-KIF") + " of March 2022, company of " +
                       std::to_string(kuf ? office::kCompanies[static_cast<std::size_t>(company - 11)].kuf
                                          : office::kCompanies[static_cast<std::size_t>(company - 11)].kif) +
                       (kuf ? " KUF" : " KIF") + " records, folder " + (memory ? "in memory" : "on disk");
    bench::sideBySide(
        state, what,
        [&] {
            EbookParams p;
            p.W1_BRD = 1;
            EbookResult r = kuf ? FormiranjeEKUF(w.st, p) : FormiranjeEKIF(w.st, p);
            realLines = r.W1_BRSSL;
            return r.written;
        },
        [&] { return limit.run(company, folder / "limit.csv", limitLines); });
    if (realLines != limitLines) state.SkipWithError("the writer and the limit wrote different numbers of lines");
    state.counters["lines"] = realLines;
    if (memory) fs::remove_all(folder);
    setenv("TOLVERA_FOLDER", (office::books() / "Tolvera").c_str(), 1);
}

void BM_EKUF(benchmark::State& state) { compare(state, true); }
void BM_EKIF(benchmark::State& state) { compare(state, false); }

void sizes(benchmark::internal::Benchmark* b) {
    for (int memory : {0, 1})
        for (int c : {office::kSmall, office::kMiddle, office::kLarge}) b->Args({c, memory});
}
BENCHMARK(BM_EKUF)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_EKIF)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    office::books();
    benchmark::RunSpecifiedBenchmarks();
    bench::printSummary();
    // The month against the company's size: the large company's month over the small one's.
    const auto& all = bench::compared();
    for (const char* book : {"e-KUF", "e-KIF"})
        for (const char* where : {"on disk", "in memory"}) {
            const bench::Compared *small = nullptr, *large = nullptr;
            for (const auto& c : all) {
                if (c.what.rfind(book, 0) != 0 || c.what.find(where) == std::string::npos) continue;
                if (c.what.find("of 10000 ") != std::string::npos) small = &c;
                if (c.what.find("of 1000000 ") != std::string::npos || c.what.find("of 300000 ") != std::string::npos) large = &c;
            }
            if (small && large)
                std::printf("%s, folder %s: the large company's month / the small one's = %.2f\n", book, where, large->realMs / small->realMs);
        }
    benchmark::Shutdown();
    return 0;
}
