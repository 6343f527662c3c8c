// The program on the office server over loopback, beside the best SQL of
// the same selection on the same database in the same run:
// - tolvera-cli ekuf and pdv of March 2022 on the office's books (office.h)
//   for the companies of 10^4 and 10^6 KUF records, each a process with
//   TOLVERA_DATABASE set, beside bench/limit/server_limit.c, a process on
//   libpq alone that writes the same e-book byte for byte (resp. prints
//   the same return) from one statement;
// - tolvera-cli import of 10^5 KUF records (kuf_csv.h) into the engine's
//   empty table beside bench/limit/server_copy_limit.cpp: the same file
//   read and checked, its records sent with one COPY (the faster of
//   keeping the indexes and building them after);
// - a browse's first page, in-process: PKOMIT opened (its structure
//   checked) and its first 20 records by code read by a walk, beside one
//   SELECT of them on a connection already made; and the same page with
//   the file already open.
// What the program pays beyond the limit is its own: its connection's set
// up (the limit makes one too), the structure check of every file it
// opens, the statements it prepares, a round trip per batch of a walk, the
// value check of everything it reads.
//
// TOLVERA_BENCH_SERVER names the server (a libpq connection string, no
// password: ~/.pgpass, PGPASSFILE or PGPASSWORD), in a database the
// benchmark may fill: the office's books go into the schema bench_office
// (built once, a few minutes, and kept while their shape is unchanged), the
// imports into schemas bench_import_*. Without it the benchmark says so and
// ends.
#include <libpq-fe.h>

#include <fstream>
#include <sstream>

#include "dictionary/server_db.h"
#include "kuf_csv.h"
#include "office.h"
#include "side_by_side.h"
#include "support/process.h"

namespace {

using namespace tolvera;
namespace fs = std::filesystem;

const char* const kOffice = "bench_office";

std::string server() {
    const char* s = std::getenv("TOLVERA_BENCH_SERVER");
    return s ? s : "";
}

std::string quotedValue(const std::string& v) {
    std::string q = "'";
    for (char c : v) {
        if (c == '\'' || c == '\\') q += '\\';
        q += c;
    }
    return q + "'";
}

// The server's connection string with `schema` as its search path, for the
// processes that take it from TOLVERA_DATABASE.
std::string inSchema(const std::string& schema) {
    PQconninfoOption* opts = PQconninfoParse(server().c_str(), nullptr);
    if (!opts) office::fail("TOLVERA_BENCH_SERVER is no connection string");
    std::string s, options;
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        if (!o->val || !*o->val) continue;
        if (std::string(o->keyword) == "options") options = o->val;
        else s += std::string(o->keyword) + "=" + quotedValue(o->val) + " ";
    }
    PQconninfoFree(opts);
    return s + "options=" + quotedValue(options + (options.empty() ? "" : " ") + "-csearch_path=" + schema);
}

// A connection of the benchmark's own, for what it sets up and checks.
class Raw {
public:
    explicit Raw(const std::string& conninfo) : c_(PQconnectdb(conninfo.c_str())) {
        if (PQstatus(c_) != CONNECTION_OK) {
            std::cerr << PQerrorMessage(c_);
            office::fail("the server did not take the connection");
        }
        PQsetNoticeProcessor(c_, [](void*, const char*) {}, nullptr);
    }
    ~Raw() { PQfinish(c_); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    PGconn* get() const { return c_; }
    std::string value(const std::string& sql) {
        PGresult* r = PQexec(c_, sql.c_str());
        std::string v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
        PQclear(r);
        return v;
    }
    void exec(const std::string& sql) {
        PGresult* r = PQexec(c_, sql.c_str());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok) std::cerr << PQerrorMessage(c_);
        PQclear(r);
        if (!ok) office::fail(sql.c_str());
    }

private:
    PGconn* c_;
};

fs::path localFolder(const std::string& name) {
    const fs::path d = office::folder().parent_path() / "tolvera-bench-server" / name;
    fs::create_directories(d);
    return d;
}

DataSource sourceOf(const std::string& schema, const fs::path& folder) {
    DataSource d;
    d.folder = folder;
    d.server = server();
    d.schema = schema;
    return d;
}

// The office's books in the schema bench_office, built through the engine
// on first use and kept while their shape holds (the schema's comment).
const fs::path& officeFolder() {
    static const fs::path dir = [] {
        static office::QuietSink sink;
        errors().setSink(&sink);
        const fs::path d = localFolder("office");
        const std::string stamp = "office-shape-" + std::to_string(office::kShape);
        Raw raw(server());
        if (raw.value(std::string("SELECT obj_description(oid, 'pg_namespace') FROM pg_namespace WHERE nspname = '") + kOffice + "'") != stamp) {
            std::cerr << "building the office's books on the server, schema " << kOffice << " (once) ...\n";
            raw.exec(std::string("DROP SCHEMA IF EXISTS ") + kOffice + " CASCADE");
            {
                Station st(sourceOf(kOffice, d));
                office::buildMasterData(st);
                office::buildBooks(st);
            }
            raw.exec(std::string("VACUUM ANALYZE ") + kOffice + ".\"KUFPED\"");
            raw.exec(std::string("VACUUM ANALYZE ") + kOffice + ".\"KIFPED\"");
            raw.exec(std::string("VACUUM ANALYZE ") + kOffice + ".\"PKOMIT\"");
            raw.exec(std::string("COMMENT ON SCHEMA ") + kOffice + " IS '" + stamp + "'");
        }
        return d;
    }();
    return dir;
}

std::string cli() {
    const char* c = std::getenv("TOLVERA_BENCH_CLI");
    return c && *c ? c : TOLVERA_CLI;
}

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The e-book without the header's date and time of writing.
std::string withoutStamp(const fs::path& p) {
    std::string t = contents(p);
    const std::size_t eol = t.find("\r\n");
    std::size_t cut = eol;
    for (int i = 0; i < 2 && cut != std::string::npos; ++i) cut = t.rfind(';', cut - 1);
    if (cut == std::string::npos || eol == std::string::npos) return t;
    return t.erase(cut, eol - cut);
}

std::string sizeOf(std::int32_t company) {
    const auto& shape = office::kCompanies[static_cast<std::size_t>(company - 11)];
    return std::to_string(shape.kuf) + " KUF and " + std::to_string(shape.kif) + " KIF records";
}

void BM_ServerEKUF(benchmark::State& state) {
    const std::int32_t company = static_cast<std::int32_t>(state.range(0));
    const fs::path& d = officeFolder();
    const fs::path real = localFolder("ekuf-real"), limit = localFolder("ekuf-limit");
    const std::string c = std::to_string(company), from = office::measuredFrom().dmy(), to = office::measuredTo().dmy();
    setenv("TOLVERA_DATABASE", inSchema(kOffice).c_str(), 1);
    bench::sideBySide(
        state, "server: e-KUF of March 2022, company of " + sizeOf(company),
        [&] {
            setenv("TOLVERA_FOLDER", real.c_str(), 1);
            return bench::runProcess(cli(), {"ekuf", "--company", c, "--from", from, "--to", to, "--file", "1"}, d).exitCode == 0;
        },
        [&] {
            setenv("TOLVERA_FOLDER", limit.c_str(), 1);
            return bench::runProcess(SERVER_LIMIT, {"kuf", c, from, to, "1", "utf-8"}, d).exitCode == 0;
        });
    const std::string name = std::to_string(200000000000LL + company) + "_2203_1_01.csv";
    if (withoutStamp(real / name).empty() || withoutStamp(real / name) != withoutStamp(limit / name))
        state.SkipWithError("the e-book and its limit wrote different files");
    unsetenv("TOLVERA_DATABASE");
}
BENCHMARK(BM_ServerEKUF)->Arg(office::kSmall)->Arg(office::kLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

void BM_ServerVatReturn(benchmark::State& state) {
    const std::int32_t company = static_cast<std::int32_t>(state.range(0));
    const fs::path& d = officeFolder();
    const fs::path real = localFolder("pdv") / "real.csv", limit = localFolder("pdv") / "limit.csv";
    const std::string c = std::to_string(company), from = office::measuredFrom().dmy(), to = office::measuredTo().dmy();
    setenv("TOLVERA_DATABASE", inSchema(kOffice).c_str(), 1);
    bench::sideBySide(
        state, "server: VAT return of March 2022, company of " + sizeOf(company),
        [&] { return bench::runProcess(cli(), {"pdv", "--company", c, "--office", "1", "--from", from, "--to", to}, d, real).exitCode == 0; },
        [&] { return bench::runProcess(SERVER_LIMIT, {"pdv", c, "1", from, to}, d, limit).exitCode == 0; });
    if (contents(real).empty() || contents(real) != contents(limit)) state.SkipWithError("the return and its limit printed different records");
    unsetenv("TOLVERA_DATABASE");
}
BENCHMARK(BM_ServerVatReturn)->Arg(office::kSmall)->Arg(office::kLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

// Schemas holding the engine's empty KUFPED, one for each run of an import.
std::vector<std::string> emptyBooks(const std::string& prefix, int count) {
    static office::QuietSink sink;
    errors().setSink(&sink);
    Raw raw(server());
    std::vector<std::string> v;
    for (int i = 0; i < count; ++i) {
        const std::string schema = prefix + std::to_string(i);
        raw.exec("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
        Station st(sourceOf(schema, localFolder("import")));
        st.KU.open();
        st.KU.close();
        v.push_back(schema);
    }
    return v;
}

std::string contentsOf(const std::string& schema) {
    Raw raw(server());
    return raw.value("SELECT count(*) || ' ' || sum(\"KU_INP\") || ' ' || sum(length(\"KU_BRJ\")) || ' ' || sum(\"KU_DAP\") FROM " + schema +
                     ".\"KUFPED\"");
}

void BM_ServerImport(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0)), rounds = static_cast<int>(state.max_iterations);
    const fs::path& csv = kufcsv::csvFile(n);
    const fs::path d = localFolder("import");
    // The COPY's best form first, on a book of its own.
    double keepMs = 0, rebuildMs = 0;
    for (const char* how : {"keep", "rebuild"}) {
        const std::string s = emptyBooks(std::string("bench_import_try_") + how + "_", 1)[0];
        setenv("TOLVERA_DATABASE", inSchema(s).c_str(), 1);
        (how[0] == 'k' ? keepMs : rebuildMs) = bench::runProcess(SERVER_COPY_LIMIT, {csv.string(), how}, d).ms;
    }
    const std::string best = keepMs <= rebuildMs ? "keep" : "rebuild";
    bench::note("server: COPY of " + std::to_string(n) + " KUF records, indexes kept (real) / built after (limit)", keepMs, rebuildMs,
                keepMs / rebuildMs);
    const auto reals = emptyBooks("bench_import_real_", rounds), limits = emptyBooks("bench_import_limit_", rounds);
    int r = 0, l = 0;
    bench::sideBySide(
        state, "server: import of " + std::to_string(n) + " KUF records from a CSV file on disk, COPY's indexes " + best,
        [&] {
            setenv("TOLVERA_DATABASE", inSchema(reals[static_cast<std::size_t>(r++)]).c_str(), 1);
            return bench::runProcess(cli(), {"import", "KUFPED", csv.string()}, d).exitCode == 0;
        },
        [&] {
            setenv("TOLVERA_DATABASE", inSchema(limits[static_cast<std::size_t>(l++)]).c_str(), 1);
            return bench::runProcess(SERVER_COPY_LIMIT, {csv.string(), best}, d).exitCode == 0;
        });
    unsetenv("TOLVERA_DATABASE");
    const std::string a = contentsOf(reals[0]), b = contentsOf(limits[0]);
    if (a.rfind(std::to_string(n) + " ", 0) != 0 || a != b) state.SkipWithError(("the import and its limit stored different records: " + a + " / " + b).c_str());
    Raw raw(server());
    for (const auto& s : reals) raw.exec("DROP SCHEMA " + s + " CASCADE");
    for (const auto& s : limits) raw.exec("DROP SCHEMA " + s + " CASCADE");
}
BENCHMARK(BM_ServerImport)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kPage = 20;

// The page's limit: one SELECT of the first records by code, every value
// read, on a connection already made.
int pageLimit(PGconn* c) {
    static const std::string sql = "SELECT " + pg::ServerSql(PKOMIT::layout()).selectList() + " FROM " + kOffice +
                                   ".\"PKOMIT\" ORDER BY \"U3_SPA\" LIMIT " + std::to_string(kPage);
    PGresult* r = PQexecParams(c, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    int n = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : -1;
    std::int64_t sum = 0;
    for (int i = 0; i < n; ++i)
        for (int f = 0; f < PQnfields(r); ++f) sum += PQgetlength(r, i, f);
    benchmark::DoNotOptimize(sum);
    PQclear(r);
    return n;
}

int page(File<PKOMIT>& f) {
    f.set(PKOMIT::KeyU3_SPA);
    int n = 0;
    while (n < kPage && f.next()) ++n;
    return n;
}

void BM_ServerBrowsePage(benchmark::State& state) {
    const bool opened = state.range(0) == 1;
    const fs::path& d = officeFolder();
    Raw raw(server());
    Station st(sourceOf(kOffice, d));
    if (opened) st.PKO.open();
    auto real = [&] {
        if (!opened) st.PKO.open();
        const int n = page(st.PKO);
        if (!opened) st.PKO.close();
        return n == kPage;
    };
    real(); // once untimed: the engine's connection made, as a running program has it
    bench::sideBySide(
        state, std::string("server: a browse's first page of ") + std::to_string(kPage) + " partners by code, " +
                   (opened ? "the file open" : "the file opened for it"),
        real, [&] { return pageLimit(raw.get()) == kPage; });
    if (opened) st.PKO.close();
}
BENCHMARK(BM_ServerBrowsePage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// Where the time goes: a connection's set up on this server (each process
// makes one), beside a statement on a connection already made.
void BM_ServerConnect(benchmark::State& state) {
    Raw raw(server());
    bench::sideBySide(
        state, "server: a connection made and closed (real) / one statement on a made one (limit)",
        [&] {
            PGconn* c = PQconnectdb(server().c_str());
            const bool ok = PQstatus(c) == CONNECTION_OK;
            PQfinish(c);
            return ok;
        },
        [&] { return !raw.value("SELECT 1").empty(); });
}
BENCHMARK(BM_ServerConnect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (server().empty()) {
        std::printf("skipped: TOLVERA_BENCH_SERVER names no server (a libpq connection string to a database the benchmark may fill)\n");
        return 0;
    }
    officeFolder();
    benchmark::RunSpecifiedBenchmarks();
    bench::printSummary();
    for (const char* what : {"e-KUF", "VAT return"}) {
        const bench::Compared *small = nullptr, *large = nullptr;
        for (const auto& c : bench::compared()) {
            if (c.what.find(what) == std::string::npos) continue;
            if (c.what.find("of 10000 KUF") != std::string::npos) small = &c;
            if (c.what.find("of 1000000 KUF") != std::string::npos) large = &c;
        }
        if (small && large) std::printf("server: %s, the large company's month / the small one's = %.2f\n", what, large->realMs / small->realMs);
    }
    benchmark::Shutdown();
    return 0;
}
