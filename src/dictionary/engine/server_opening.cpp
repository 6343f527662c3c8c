// Opening a keyed file on the office server: the table made when missing
// (with the order function the keys depend on), its columns checked against
// the layout ("Invalid File"), its keys checked and built again when they
// differ ("Invalid Key"), the program's own indexes built when missing, and
// a role that may only read it given a read-only open ("Access Denied").
#if TOLVERA_HAS_SERVER
#include <algorithm>
#include <set>

#include "dictionary/engine/file_state.h"

namespace tolvera {

using namespace engine;

namespace {

struct ServerCheck {
    enum { Ok, Missing, Invalid, KeysDiffer, Failed } outcome = Ok;
    std::string detail;
    bool writable = true;
    std::vector<std::string> ownToBuild; // CREATE INDEX texts
};

std::string expectedText(const std::vector<std::pair<std::string, std::string>>& cols) {
    std::string s;
    for (const auto& [n, t] : cols) s += (s.empty() ? "" : ", ") + n + " " + t;
    return s;
}

ServerCheck check(pg::Connection& c, const pg::ServerSql& q, pg::Params& p) {
    ServerCheck out;
    p.clear();
    p.add(q.table());
    pg::Result r = c.run(
        "SELECT a.attname, format_type(a.atttypid, a.atttypmod), coalesce(co.collname, ''), a.attgenerated, "
        "has_table_privilege(a.attrelid, 'INSERT, UPDATE, DELETE') "
        "FROM pg_attribute a LEFT JOIN pg_collation co ON co.oid = a.attcollation "
        "WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
        p);
    if (!pg::succeeded(r.get())) {
        out.outcome = ServerCheck::Failed;
        out.detail = pg::errorText(r.get(), c);
        return out;
    }
    const int rows = PQntuples(r.get());
    if (rows == 0) {
        out.outcome = ServerCheck::Missing;
        return out;
    }
    std::set<std::pair<std::string, std::string>> have;
    std::vector<std::pair<std::string, std::string>> found;
    bool orderColumnsRight = true;
    for (int i = 0; i < rows; ++i) {
        std::string name = PQgetvalue(r.get(), i, 0), type = PQgetvalue(r.get(), i, 1);
        if (name.rfind("_o_", 0) == 0 && (std::string(PQgetvalue(r.get(), i, 2)) != "C" || std::string(PQgetvalue(r.get(), i, 3)) != "s"))
            orderColumnsRight = false;
        have.emplace(name, type);
        found.emplace_back(std::move(name), std::move(type));
        out.writable = std::string(PQgetvalue(r.get(), i, 4)) == "t";
    }
    const auto expected = q.columns();
    const std::set<std::pair<std::string, std::string>> want(expected.begin(), expected.end());
    if (have != want || !orderColumnsRight) {
        out.outcome = ServerCheck::Invalid;
        out.detail = "columns " + expectedText(found) + "; the layout has " + expectedText(expected);
        return out;
    }
    r = c.run("SELECT i.relname, x.indisunique, array_to_string(array(SELECT a.attname FROM unnest(x.indkey) WITH ORDINALITY k(n, o) "
              "JOIN pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = k.n ORDER BY k.o), ','), x.indisprimary, x.indexprs IS NULL "
              "FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid WHERE x.indrelid = to_regclass($1)",
              p);
    if (!pg::succeeded(r.get())) {
        out.outcome = ServerCheck::Failed;
        out.detail = pg::errorText(r.get(), c);
        return out;
    }
    struct Seen { bool unique; std::string cols; bool plain; };
    std::vector<std::pair<std::string, Seen>> seen;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        if (std::string(PQgetvalue(r.get(), i, 3)) == "t") continue; // the row's own key
        seen.push_back({PQgetvalue(r.get(), i, 0), {std::string(PQgetvalue(r.get(), i, 1)) == "t", PQgetvalue(r.get(), i, 2),
                                                     std::string(PQgetvalue(r.get(), i, 4)) == "t"}});
    }
    const auto wanted = q.indexes();
    // An index of another program changes what the keys refuse or how they
    // are read: the keys are built again without it.
    for (const auto& s : seen)
        if (std::none_of(wanted.begin(), wanted.end(), [&](const auto& x) { return x.name == s.first; })) {
            out.outcome = ServerCheck::KeysDiffer;
            return out;
        }
    for (const auto& x : wanted) {
        std::string cols;
        for (const auto& col : x.columns) cols += (cols.empty() ? "" : ",") + col;
        auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == x.name; });
        const bool same = it != seen.end() && it->second.unique == x.unique && it->second.cols == cols && it->second.plain;
        if (same) continue;
        if (x.own) {
            // Missing or of another shape: built as the layout has it, without a message.
            if (it != seen.end()) out.ownToBuild.push_back("DROP INDEX " + pg::quoted(x.name));
            out.ownToBuild.push_back(x.create);
            continue;
        }
        out.outcome = ServerCheck::KeysDiffer;
        return out;
    }
    return out;
}

// The whole of a change of structure in one transaction, one station of the
// office at a time (a lock of the schema's own, waited for as long as an
// open waits for another station): two that find the table missing make it
// once.
bool structureChange(pg::Connection& c, const std::string& what, std::string& err) {
    pg::Result r = c.exec("BEGIN; SET LOCAL lock_timeout = '" + std::to_string(kLockRecoveryMs) +
                          "ms'; SELECT pg_advisory_xact_lock(72910463, hashtext(current_schema())); " + what + "; COMMIT");
    if (pg::succeeded(r.get())) return true;
    err = pg::errorText(r.get(), c);
    c.exec("ROLLBACK");
    return false;
}

std::string createAll(const pg::ServerSql& q) {
    std::string s = "DO $$BEGIN IF to_regprocedure('tolvera_order(text)') IS NULL THEN EXECUTE " +
                    std::string("$f$") + pg::ServerSql::orderFunction() + "$f$; END IF; END$$";
    std::string t = q.createTable();
    s += "; " + t.replace(0, std::string("CREATE TABLE").size(), "CREATE TABLE IF NOT EXISTS");
    for (const auto& x : q.indexes()) {
        std::string c = x.create;
        const std::string head = x.unique ? "CREATE UNIQUE INDEX" : "CREATE INDEX";
        s += "; " + c.replace(0, head.size(), head + " IF NOT EXISTS");
    }
    return s;
}

std::string rebuildAll(const pg::ServerSql& q) {
    // Every index of the table but the row's own goes, then the layout's are built.
    std::string s = "DO $$DECLARE i record; BEGIN FOR i IN SELECT c.relname FROM pg_index x JOIN pg_class c ON c.oid = x.indexrelid "
                    "WHERE x.indrelid = to_regclass(" +
                    std::string("'") + q.table() + "') AND NOT x.indisprimary LOOP EXECUTE format('DROP INDEX %I', i.relname); END LOOP; END$$";
    for (const auto& x : q.indexes()) s += "; " + x.create;
    return s;
}

std::int64_t lockKeyOf(const DataSource& src, const std::string& label) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : src.schema + "." + label) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return static_cast<std::int64_t>(h >> 1);
}

} // namespace

void FileInstance::openOnServer() {
    const std::string nm = name();
    auto f = std::make_unique<ServerFile>(layout_, station_.source());
    if (f->src.schemaPerFolder && f->src.schema.empty()) f->src.schema = folderSchema(f->src.folder);
    f->lockKey = lockKeyOf(f->src, layout_.label);
    bool denied = false;
    for (int round = 0; round < 4; ++round) {
        ServerUse use(*f);
        if (!use) {
            errors().report(Msg::OpenFailed, args(nm, use.err));
            return;
        }
        ServerCheck c = check(*use, f->q, f->params);
        std::string e;
        switch (c.outcome) {
        case ServerCheck::Ok: {
            if (!c.writable && !denied) {
                errors().report(Msg::AccessDenied, args(nm));
                denied = true;
            }
            if (c.writable && !c.ownToBuild.empty()) {
                // A table of an earlier version gets the index now; it only
                // makes selections faster, so a table that can't take it
                // now is used as it is.
                std::string all;
                for (const auto& x : c.ownToBuild) all += (all.empty() ? "" : "; ") + x;
                std::string ignored;
                structureChange(*use, all, ignored);
            }
            auto st = std::make_unique<Storage>(layout_);
            st->readOnly = !c.writable;
            st->server = std::move(f);
            storage_ = std::move(st);
            return;
        }
        case ServerCheck::Failed:
            errors().report(Msg::OpenFailed, args(nm, "server " + shownServer(f->src.server) + ": " + c.detail));
            return;
        case ServerCheck::Missing:
            if (!structureChange(*use, createAll(f->q), e)) {
                errors().report(Msg::CreateFailed, args(nm, e));
                return;
            }
            continue;
        case ServerCheck::Invalid:
            errors().report(Msg::InvalidFile, invalidArgs(nm, "42P16", "the table's columns differ from its layout", "0", c.detail));
            return;
        case ServerCheck::KeysDiffer:
            errors().report(Msg::InvalidKey, args(nm));
            if (!c.writable || !structureChange(*use, rebuildAll(f->q), e)) {
                errors().report(Msg::KeyNotBuilt, args(nm, c.writable ? e : std::string("permission denied (42501)")));
                return;
            }
            continue;
        }
    }
    errors().report(Msg::OpenFailed, args(nm, "server " + shownServer(f->src.server) + ": the table's structure could not be settled (0)"));
}

} // namespace tolvera
#endif
