// A connection's setup and the file's structure: creating the table and its
// keys, checking an existing file against its layout, rebuilding its keys.
#include <algorithm>
#include <map>

#include "dictionary/engine/file_state.h"
#include "dictionary/record_access.h"

namespace tolvera::engine {

int setupConnection(sqlite3* db, int lockWaitMs) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, lockWaitMs);
    return sql::registerCollation(db);
}

int createSchema(sqlite3* db, const sql::LayoutSql& q, std::string& err) {
    int rc = sql::exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        err = sql::errorText(db, rc);
        return rc;
    }
    {
        sql::Stmt t(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
        if (t.ok()) {
            sqlite3_bind_text(t, 1, q.layout().label.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(t) == SQLITE_ROW) {
                sqlite3_reset(t);
                return sql::exec(db, "COMMIT");
            }
        }
    }
    rc = sql::exec(db, q.createTable().c_str());
    for (const auto& [name, ddl] : q.createIndexes())
        if (rc == SQLITE_OK) rc = sql::exec(db, ddl.c_str());
    for (const auto& [name, ddl] : q.createOwnIndexes())
        if (rc == SQLITE_OK) rc = sql::exec(db, ddl.c_str());
    if (rc == SQLITE_OK) rc = sql::exec(db, "COMMIT");
    if (rc != SQLITE_OK) {
        err = sql::errorText(db, rc); // before the rollback resets it
        sql::exec(db, "ROLLBACK");
    }
    return rc;
}

namespace {

// The common case, one read of the file's schema: its table and indexes are,
// to the letter, those this program creates for the layout, and nothing else
// belongs to the table. The texts define the columns, their types and
// collations and the keys, so the file then passes the whole check below;
// any other file (an earlier version's, another program's) takes the whole
// check. SQLITE_OK when the schema is the program's, SQLITE_DONE when it
// differs, else the error that kept it from being read (a lock, a file that
// is no database), which the whole check would meet first too; `error` is
// then SQLite's message, read while the statement lives.
int createdAsLayout(sqlite3* db, const sql::LayoutSql& q, std::string& error) {
    sql::Stmt st(db, "SELECT type, name, sql FROM sqlite_schema WHERE tbl_name = ?1");
    if (!st.ok()) {
        error = sql::errorText(db, st.prepareCode());
        return st.prepareCode();
    }
    const std::string& label = q.layout().label;
    sqlite3_bind_text(st, 1, label.c_str(), static_cast<int>(label.size()), SQLITE_STATIC);
    std::vector<std::pair<std::string, std::string>> want = q.createIndexes();
    for (auto& own : q.createOwnIndexes()) want.push_back(std::move(own));
    const std::string table = q.createTable();
    std::size_t seen = 0;
    bool tableSeen = false;
    auto text = [&](int i) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return std::string_view(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
    };
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const std::string_view type = text(0), name = text(1), sql = text(2);
        if (type == "table" && name == label && sql == table && !tableSeen) {
            tableSeen = true;
            continue;
        }
        if (type != "index") return SQLITE_DONE;
        auto it = std::find_if(want.begin(), want.end(), [&](const auto& w) { return w.first == name; });
        if (it == want.end() || it->second != sql) return SQLITE_DONE;
        ++seen;
    }
    if (rc != SQLITE_DONE) {
        error = sql::errorText(db, rc);
        return rc;
    }
    return tableSeen && seen == want.size() ? SQLITE_OK : SQLITE_DONE;
}

} // namespace

StructureCheck checkStructure(sqlite3* db, const sql::LayoutSql& q) {
    StructureCheck c;
    // SQLite's message for the failing statement, read before the end of the
    // read transaction resets it.
    auto failed = [&](int rc) {
        c.outcome = StructureCheck::Failed;
        c.rc = rc;
        c.detail = sql::errorText(db, rc);
        return c;
    };
    if (const int rc = createdAsLayout(db, q, c.detail); rc != SQLITE_DONE) {
        if (rc != SQLITE_OK) {
            c.outcome = StructureCheck::Failed;
            c.rc = rc;
        }
        return c;
    }
    // One read transaction, so that every look sees the same schema: a table
    // created by another station between two of them would otherwise look
    // like a file of another structure.
    struct Snapshot {
        sqlite3* db;
        bool open = sql::exec(db, "BEGIN") == SQLITE_OK;
        ~Snapshot() { if (open) sql::exec(db, "COMMIT"); }
    } snapshot{db};
    sql::Stmt info(db, "SELECT name, upper(type) FROM pragma_table_info(?1)");
    if (!info.ok()) return failed(info.prepareCode());
    sqlite3_bind_text(info, 1, q.layout().label.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::pair<std::string, std::string>> have;
    int rc;
    while ((rc = sqlite3_step(info)) == SQLITE_ROW)
        have.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)), reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
    if (rc != SQLITE_DONE) return failed(rc);

    if (have.empty()) {
        sql::Stmt tables(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        if (!tables.ok()) return failed(tables.prepareCode());
        if ((rc = sqlite3_step(tables)) != SQLITE_ROW) return failed(rc);
        if (sqlite3_column_int(tables, 0) == 0) { c.outcome = StructureCheck::Missing; return c; }
        c.outcome = StructureCheck::Invalid;
        c.detail = "no table " + q.layout().label;
        return c;
    }
    auto want = q.columns();
    for (std::size_t i = 0; i < std::max(want.size(), have.size()); ++i) {
        if (i < want.size() && i < have.size() && want[i] == have[i]) continue;
        c.outcome = StructureCheck::Invalid;
        auto show = [](const auto& v, std::size_t i) { return i < v.size() ? v[i].first + " " + v[i].second : std::string("nothing"); };
        c.detail = "column " + std::to_string(i) + " is " + show(have, i) + ", the layout has " + show(want, i);
        return c;
    }
    // Texts must compare in the Bosnian order, or the file's order is another.
    for (const auto& f : q.layout().fields) {
        if (!isText(f)) continue;
        const char* coll = nullptr;
        if (sqlite3_table_column_metadata(db, "main", q.layout().label.c_str(), f.name.c_str(), nullptr, &coll, nullptr, nullptr, nullptr) !=
                SQLITE_OK ||
            !coll || sqlite3_stricmp(coll, sql::kCollation) != 0) {
            c.outcome = StructureCheck::Invalid;
            c.detail = "column " + f.name + " compares as " + (coll ? coll : "?") + ", the layout as " + sql::kCollation;
            return c;
        }
    }

    sql::Stmt idx(db, "SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL");
    if (!idx.ok()) return failed(idx.prepareCode());
    sqlite3_bind_text(idx, 1, q.layout().label.c_str(), -1, SQLITE_TRANSIENT);
    std::map<std::string, std::string> haveIdx;
    while ((rc = sqlite3_step(idx)) == SQLITE_ROW)
        haveIdx[reinterpret_cast<const char*>(sqlite3_column_text(idx, 0))] = reinterpret_cast<const char*>(sqlite3_column_text(idx, 1));
    if (rc != SQLITE_DONE) return failed(rc);
    // The keys exactly as the layout has them, and nothing else but the
    // indexes of the program's own; one of those missing or different is
    // only to be built.
    bool same = true;
    std::size_t known = 0;
    for (const auto& [name, ddl] : q.createIndexes()) {
        auto it = haveIdx.find(name);
        if (it == haveIdx.end() || it->second != ddl) same = false;
        else ++known;
    }
    for (auto& own : q.createOwnIndexes()) {
        auto it = haveIdx.find(own.first);
        if (it != haveIdx.end()) ++known;
        if (it == haveIdx.end() || it->second != own.second) c.ownToBuild.push_back(std::move(own));
    }
    if (!same || known != haveIdx.size()) c.outcome = StructureCheck::KeysDiffer;
    return c;
}

int buildOwnIndexes(sqlite3* db, const std::vector<std::pair<std::string, std::string>>& indexes, std::string& err) {
    int rc = sql::exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        err = sql::errorText(db, rc);
        return rc;
    }
    sql::Stmt have(db, "SELECT sql FROM sqlite_schema WHERE type = 'index' AND name = ?1");
    if (!have.ok()) rc = have.prepareCode();
    for (const auto& [name, ddl] : indexes) {
        if (rc != SQLITE_OK) break;
        // Another station may have built it since the check.
        sqlite3_bind_text(have, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        const bool built = sqlite3_step(have) == SQLITE_ROW && ddl == reinterpret_cast<const char*>(sqlite3_column_text(have, 0));
        sqlite3_reset(have);
        if (built) continue;
        rc = sql::exec(db, ("DROP INDEX IF EXISTS " + sql::quoted(name)).c_str());
        if (rc == SQLITE_OK) rc = sql::exec(db, ddl.c_str());
    }
    if (rc == SQLITE_OK) rc = sql::exec(db, "COMMIT");
    if (rc != SQLITE_OK) {
        err = sql::errorText(db, rc);
        sql::exec(db, "ROLLBACK");
    }
    return rc;
}

int rebuildKeys(sqlite3* db, const sql::LayoutSql& q, std::string& err) {
    int rc = sql::exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        err = sql::errorText(db, rc);
        return rc;
    }
    std::vector<std::string> names;
    {
        sql::Stmt idx(db, "SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL");
        if (!idx.ok()) rc = idx.prepareCode();
        else {
            sqlite3_bind_text(idx, 1, q.layout().label.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(idx) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(idx, 0)));
        }
    }
    for (const auto& n : names)
        if (rc == SQLITE_OK) rc = sql::exec(db, ("DROP INDEX " + sql::quoted(n)).c_str());
    for (const auto& [name, ddl] : q.createIndexes())
        if (rc == SQLITE_OK) rc = sql::exec(db, ddl.c_str());
    for (const auto& [name, ddl] : q.createOwnIndexes())
        if (rc == SQLITE_OK) rc = sql::exec(db, ddl.c_str());
    if (rc == SQLITE_OK) rc = sql::exec(db, "COMMIT");
    if (rc != SQLITE_OK) {
        err = sql::errorText(db, rc);
        sql::exec(db, "ROLLBACK");
    }
    return rc;
}

} // namespace tolvera::engine
