#include "dictionary/data_source.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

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

std::string& configured() {
    static std::string s;
    return s;
}

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// A schema name of letters and digits only, from the folder's full path.
std::string schemaOf(const fs::path& folder) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    const std::string s = p.generic_string();
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[24];
    std::snprintf(buf, sizeof buf, "f%016llx", static_cast<unsigned long long>(h));
    return buf;
}

} // namespace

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
            d.schema = schemaOf(folder);
        }
    }
    return d;
}

#if TOLVERA_HAS_SERVER

std::string refusedConnection(const std::string& conninfo) {
    char* err = nullptr;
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

std::string refusedConnection(const std::string&) { return "this build of the program has no server engine"; }
std::string shownServer(const std::string& conninfo) { return conninfo.substr(0, conninfo.find('?')); }

#endif

} // namespace tolvera
