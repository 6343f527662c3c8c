/*
 * Gives tests a connection of their own to a data folder's keyed file, whether that is a SQLite
 * database or a PostgreSQL table. The folder's data source decides which: the constructor fills
 * either the SQLite handle or the server one, and the other methods look at the server handle to
 * choose their library. The free functions and the read-only guard build on that connection or
 * work on the SQLite file directly. Without TOLVERA_HAS_SERVER the server branches are compiled
 * out.
 */
#include "support/outside_db.h"

#include "dictionary/data_source.h"
#include "dictionary/sqlite_db.h"

#include <fstream>
#include <sstream>

#include "support/system.h"

#if TOLVERA_HAS_SERVER
#include <libpq-fe.h>

#include "dictionary/server_db.h"
#endif

namespace tolvera::test {

namespace fs = std::filesystem;

bool onServer(const fs::path& dataDir) { return dataSourceFor(dataDir).onServer(); }

namespace {

// The folder's source with its schema named, as the engine names it when
// the folder's first file opens.
DataSource sourceOf(const fs::path& dataDir) {
    DataSource src = dataSourceFor(dataDir);
    if (src.schemaPerFolder && src.schema.empty()) src.schema = folderSchema(dataDir);
    return src;
}

} // namespace

#if TOLVERA_HAS_SERVER
namespace {

PGconn* pq(void* c) { return static_cast<PGconn*>(c); }

// Doubles inner quotes as SQL identifiers need: a"b becomes "a""b".
std::string quotedName(const std::string& s) {
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// Falls back to the connection's message when there is no result or its text is empty. The answer
// is never empty, because exec's callers take an empty string for success.
std::string serverError(PGconn* c, PGresult* r) {
    const char* m = r ? PQresultErrorMessage(r) : nullptr;
    std::string s = m && *m ? m : PQerrorMessage(c);
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s.empty() ? "failed" : s;
}

// A null result, which libpq gives when it could not run the command at all, counts as a failure.
bool succeeded(PGresult* r) {
    const ExecStatusType s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

} // namespace
#endif

OutsideDb::OutsideDb(const fs::path& dataDir, const std::string& label, bool create) {
    const DataSource src = sourceOf(dataDir);
    if (!src.onServer()) {
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        // Without SQLITE_OPEN_CREATE a missing file fails to open, and opened_ keeps that outcome
        // for ok().
        opened_ = sqlite3_open_v2((dataDir / (label + ".sqlite")).string().c_str(), &db_, flags, nullptr) == SQLITE_OK;
        sql::registerCollation(db_); // the keys' order, which a change of a key column needs
        sqlite3_busy_timeout(db_, 5000);
        return;
    }
#if TOLVERA_HAS_SERVER
    PGconn* c = PQconnectdb(src.server.c_str());
    // Kept even when connecting failed: ok() asks the connection for its status, and the
    // destructor must free it either way.
    server_ = c;
    // Swallows notices, such as the one about a schema that already exists, which libpq would
    // print to stderr.
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    schema_ = src.schema;
    std::string setup = "SET lock_timeout = '5s'";
    // With the folder's schema alone on the search path, unqualified table names and
    // current_schema() in later queries refer to this folder.
    if (!schema_.empty())
        setup = "CREATE SCHEMA IF NOT EXISTS " + quotedName(schema_) + "; SET search_path TO " + quotedName(schema_) + "; " + setup;
    PQclear(PQexec(c, setup.c_str()));
#endif
}

OutsideDb::~OutsideDb() {
    // Closing a null handle does nothing, so a server connection needs no check here.
    sqlite3_close_v2(db_);
#if TOLVERA_HAS_SERVER
    if (server_) PQfinish(pq(server_));
#endif
}

bool OutsideDb::ok() const {
#if TOLVERA_HAS_SERVER
    if (server_) return PQstatus(pq(server_)) == CONNECTION_OK;
#endif
    return opened_;
}

std::string OutsideDb::exec(const std::string& sql) {
    // Reset first, so a failed statement leaves 0 and not the count of the one before.
    changes_ = 0;
#if TOLVERA_HAS_SERVER
    if (server_) {
        PGresult* r = PQexec(pq(server_), sql.c_str());
        std::string err;
        // PQexec returns the last statement's result. PQcmdTuples is an empty string for commands
        // that count no rows, which atoll turns into 0.
        if (succeeded(r)) changes_ = std::atoll(PQcmdTuples(r));
        else err = serverError(pq(server_), r);
        PQclear(r);
        return err;
    }
#endif
    char* msg = nullptr;
    std::string err;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) err = msg ? msg : sqlite3_errmsg(db_);
    else changes_ = sqlite3_changes(db_);
    sqlite3_free(msg);
    return err;
}

std::string OutsideDb::text(const std::string& q) {
    std::string out;
#if TOLVERA_HAS_SERVER
    if (server_) {
        PGresult* r = PQexec(pq(server_), q.c_str());
        if (!succeeded(r)) out = "error: " + serverError(pq(server_), r);
        else
            for (int row = 0; row < PQntuples(r); ++row) {
                for (int col = 0; col < PQnfields(r); ++col) {
                    if (col) out += "|";
                    // A row holding 1 and a null reads "1|NULL", so a null looks the same as the
                    // text NULL.
                    out += PQgetisnull(r, row, col) ? "NULL" : PQgetvalue(r, row, col);
                }
                out += "\n";
            }
        PQclear(r);
        return out;
    }
#endif
    sql::Stmt s(db_, q);
    if (!s.ok()) return "error: " + std::string(sqlite3_errmsg(db_));
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            if (i) out += "|";
            // The pointer is valid only until the next step, so the text is copied at once.
            auto* t = sqlite3_column_text(s, i);
            out += t ? reinterpret_cast<const char*>(t) : "NULL";
        }
        out += "\n";
    }
    return out;
}

long long OutsideDb::number(const std::string& q) {
    const std::string t = text(q);
    // Gives -1 for no rows or an error. Otherwise stoll reads the leading number, so "12\n" gives
    // 12; a first column that is not numeric, NULL included, throws.
    return t.empty() || t.rfind("error", 0) == 0 ? -1 : std::stoll(t);
}

// Pass a positive time: 0 makes SQLite give up at once but makes PostgreSQL wait without limit.
void OutsideDb::setWait(int ms) {
#if TOLVERA_HAS_SERVER
    if (server_) {
        PQclear(PQexec(pq(server_), ("SET lock_timeout = " + std::to_string(ms)).c_str()));
        return;
    }
#endif
    sqlite3_busy_timeout(db_, ms);
}

bool hasFile(const fs::path& dataDir, const std::string& label) {
    if (!onServer(dataDir)) return fs::exists(dataDir / (label + ".sqlite"));
    OutsideDb db(dataDir, label);
    // to_regclass yields null for an unknown table instead of failing, and the inner double quotes
    // keep the label's case.
    return db.text("SELECT to_regclass('\"" + label + "\"') IS NOT NULL") == "t\n";
}

std::vector<std::string> folderFiles(const fs::path& dataDir) {
    std::vector<std::string> v;
    // The order of directory entries is unspecified, so callers comparing lists must sort them.
    for (const auto& e : fs::directory_iterator(dataDir))
        if (e.path().filename() != ".tolvera-test-schema") v.push_back(e.path().filename().string());
    return v;
}

std::string contentsOf(const fs::path& dataDir, const std::string& label) {
    if (!onServer(dataDir)) {
        std::ifstream in(dataDir / (label + ".sqlite"), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    OutsideDb db(dataDir, label);
    const std::string table = "'" + label + "'";
    // Each query has a fixed order, so unchanged contents give equal text. The schema name is cut
    // from the index definitions so that it does not count as a difference.
    return db.text("SELECT column_name, data_type, collation_name, generation_expression FROM information_schema.columns "
                   "WHERE table_schema = current_schema() AND table_name = " + table + " ORDER BY ordinal_position") +
           db.text("SELECT indexname, replace(indexdef, current_schema() || '.', '') FROM pg_indexes "
                   "WHERE schemaname = current_schema() AND tablename = " + table + " ORDER BY indexname") +
           db.text("SELECT t::text FROM \"" + label + "\" t ORDER BY 1");
}

// The members filled here tell the destructor what to undo: file_ for SQLite, table_ alone for
// revoked rights, table_ and role_ for the extra role.
ReadOnlyFile::ReadOnlyFile(const fs::path& dataDir, const std::string& label) : dir_(dataDir) {
    OutsideDb db(dataDir, label);
    if (!db.onServer()) {
        file_ = dataDir / (label + ".sqlite");
        std::error_code ec;
        fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, ec);
        if (ec) error_ = ec.message();
        return;
    }
    table_ = label;
    if (db.text("SELECT rolsuper FROM pg_roles WHERE rolname = current_user") != "t\n") {
        // The program's own role, the table's owner, gives up its right to change it.
        error_ = db.exec("REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON \"" + label + "\" FROM CURRENT_USER");
        return;
    }
    // A superuser may change any table: the program connects as another role.
    role_ = db.schema() + "_reader";
    // Sent as one string, the statements run as one transaction, so a failed grant leaves no role
    // behind.
    error_ = db.exec("CREATE ROLE \"" + role_ + "\" LOGIN; GRANT USAGE ON SCHEMA \"" + db.schema() + "\" TO \"" + role_ +
                     "\"; GRANT SELECT ON \"" + label + "\" TO \"" + role_ + "\"");
    if (error_.empty()) setEnv("TOLVERA_DATABASE", serverAs(dataDir, role_));
}

ReadOnlyFile::~ReadOnlyFile() {
    if (!file_.empty()) {
        std::error_code ec;
        fs::permissions(file_, fs::perms::owner_write, fs::perm_options::add, ec);
        return;
    }
    if (table_.empty()) return;
    if (role_.empty()) {
        // A table's owner can still grant itself the rights it revoked.
        OutsideDb(dir_, table_).exec("GRANT INSERT, UPDATE, DELETE, TRUNCATE ON \"" + table_ + "\" TO CURRENT_USER");
        return;
    }
    // Must come before the connection below, since the reader role could not drop itself.
    unsetEnv("TOLVERA_DATABASE");
#if TOLVERA_HAS_SERVER
    pg::dropKept(); // the role's connections, kept by the engine
#endif
    OutsideDb db(dir_, "");
    // DROP OWNED takes back the role's grants first; PostgreSQL refuses to drop a role that still
    // holds any.
    db.exec("DROP OWNED BY \"" + role_ + "\"; DROP ROLE \"" + role_ + "\"");
}

std::string serverAs(const fs::path& dataDir, const std::string& role) {
    const DataSource src = sourceOf(dataDir);
    if (!src.onServer()) return {};
#if TOLVERA_HAS_SERVER
    // Parsing accepts both the URI and the keyword form; the result is rebuilt as keyword pairs.
    PQconninfoOption* opts = PQconninfoParse(src.server.c_str(), nullptr);
    if (!opts) return {};
    auto value = [](const std::string& v) {
        std::string q = "'";
        for (char c : v) {
            // Quotes and backslashes are escaped as libpq expects: it's becomes 'it\'s'.
            if (c == '\'' || c == '\\') q += '\\';
            q += c;
        }
        return q + "'";
    };
    std::string s;
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        const std::string k = o->keyword;
        // Skips unset options, and the user and options entries, which are written anew at the
        // end.
        if (!o->val || k == "user" || k == "options") continue;
        s += k + "=" + value(o->val) + " ";
    }
    PQconninfoFree(opts);
    return s + "user=" + value(role) + " options=" + value("-c search_path=" + src.schema);
#else
    (void)role;
    return {};
#endif
}

std::string changeFromOutside(const fs::path& dataDir, const std::string& label, const std::string& assignments,
                              const std::string& where) {
    OutsideDb db(dataDir, label);
    if (!db.ok()) return "cannot open " + label;
    if (std::string err = db.exec("UPDATE \"" + label + "\" SET " + assignments + " WHERE " + where); !err.empty()) return err;
    // The update is already committed here, so a count other than one is reported, not undone.
    return db.changes() == 1 ? "" : std::to_string(db.changes()) + " records changed";
}

} // namespace tolvera::test
