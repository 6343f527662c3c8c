/*
 * Decides where a data folder's files live: in the folder itself or on a PostgreSQL server.
 * dataSourceFor asks configuredServer first, and looks at the test server's variable only when
 * that gives nothing. The configured string is one process-wide value behind a mutex, while the
 * environment is read afresh at each call. A folder's test schema name is kept in a marker file,
 * so later runs in the folder find the same tables.
 */
#include "dictionary/data_source.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>

#if TOLVERA_HAS_SERVER
#include <libpq-fe.h>
#endif

namespace tolvera {

namespace fs = std::filesystem;

namespace {

std::mutex& lock() {
    static std::mutex m;
    return m;
}

// Callers hold lock() for as long as they use the reference.
std::string& configured() {
    static std::string s;
    return s;
}

// An unset variable and an empty one both come back as "".
std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The test suite's schema of a data folder, named in a file of the folder
// (made on first use): a folder emptied to start again gets a new one, as
// its data files would be new. Two processes that start in a new folder at
// once agree on the first name put in place.
std::string schemaOf(const fs::path& folder) {
    const fs::path marker = folder / ".tolvera-test-schema";
    auto read = [&]() -> std::string {
        std::FILE* f = std::fopen(marker.string().c_str(), "rb");
        if (!f) return {};
        char buf[64] = {};
        const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        std::string s(buf, n);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    };
    if (std::string s = read(); !s.empty()) return s;
    std::random_device rd;
    char name[24];
    std::snprintf(name, sizeof name, "t%08x%08x", rd(), rd());
    // The random name is part of the temporary file's name, so two processes starting together
    // each write their own.
    const fs::path tmp = folder / (std::string(".tolvera-test-schema.") + name);
    if (std::FILE* f = std::fopen(tmp.string().c_str(), "wb")) {
        std::fputs(name, f);
        std::fclose(f);
        std::error_code ec;
        // Making a hard link fails when the marker exists, so the first process wins and its name
        // is never overwritten. The marker also appears with its text already written.
        fs::create_hard_link(tmp, marker, ec);
        fs::remove(tmp, ec);
    }
    // Read again instead of using our own name, as another process may have put its marker there
    // first.
    std::string s = read();
    return s.empty() ? std::string(name) : s;
}

} // namespace

std::string folderSchema(const fs::path& folder) { return schemaOf(folder); }

void setConfiguredServer(std::string conninfo) {
    std::lock_guard g(lock());
    configured() = std::move(conninfo);
}

std::string configuredServer() {
    if (std::string e = environment("TOLVERA_DATABASE"); !e.empty()) return e;
    std::lock_guard g(lock());
    return configured();
}

DataSource dataSourceFor(const fs::path& folder) {
    DataSource d;
    d.folder = folder;
    d.server = configuredServer();
    if (d.server.empty()) {
        if (std::string t = environment("TOLVERA_TEST_SERVER"); !t.empty()) {
            d.server = std::move(t);
            d.schemaPerFolder = true;
        }
    }
    return d;
}

#if TOLVERA_HAS_SERVER

std::string refusedConnection(const std::string& conninfo) {
    char* err = nullptr;
    // libpq allocates both the option array and the error text, so each path frees what it got.
    PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), &err);
    if (!opts) {
        std::string why = err ? err : "not a connection string";
        PQfreemem(err);
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        return why;
    }
    std::string why;
    for (PQconninfoOption* o = opts; o->keyword; ++o)
        if (std::string(o->keyword) == "password" && o->val && *o->val)
            why = "a password in the connection string: keep it in ~/.pgpass (PGPASSFILE) or PGPASSWORD";
    PQconninfoFree(opts);
    return why;
}

std::string shownServer(const std::string& conninfo) {
    PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), nullptr);
    if (!opts) return "?";
    std::string host, port, db, user;
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        if (!o->val) continue;
        const std::string k = o->keyword;
        // A host name wins over hostaddr in whichever order they come.
        if (k == "host" || (k == "hostaddr" && host.empty())) host = o->val;
        else if (k == "port") port = o->val;
        else if (k == "dbname") db = o->val;
        else if (k == "user") user = o->val;
    }
    PQconninfoFree(opts);
    std::string s = "postgresql://";
    if (!user.empty()) s += user + "@";
    s += host.empty() ? "localhost" : host;
    if (!port.empty()) s += ":" + port;
    if (!db.empty()) s += "/" + db;
    return s;
}

#else

// The reason is never empty, so every connection string is refused here.
std::string refusedConnection(const std::string&) { return "this build of the program has no server engine"; }
std::string shownServer(const std::string& conninfo) { return conninfo.substr(0, conninfo.find('?')); }

#endif

} // namespace tolvera
