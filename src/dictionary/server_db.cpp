/*
 * Keeps and opens PostgreSQL connections, runs prepared statements on them, and composes the SQL
 * for a record layout's table, indexes and reads. connect hands out a kept connection or makes a
 * new one, and giveBack returns it to a pool shared by all threads under one mutex. ServerSql only
 * builds text: fixed statements in its constructor, walks on demand, and the caller must add
 * parameters in the order the text numbers them. Text keys are compared through tolvera_order, so
 * that function has to exist before a table whose generated columns call it.
 */
#if TOLVERA_HAS_SERVER
#include "dictionary/server_db.h"

#include <charconv>
#include <map>
#include <mutex>

#include "base/text.h"
#include "dictionary/record_access.h"

namespace tolvera::pg {

namespace {

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

// The separator keeps the two parts distinct: without it, "ab" with "c" and "a" with "bc" would
// share connections.
std::string key(const DataSource& src) { return src.server + '\x1f' + src.schema; }

struct Kept {
    std::mutex m;
    std::map<std::string, std::vector<std::unique_ptr<Connection>>> idle;
};
Kept& kept() {
    static Kept k;
    return k;
}
constexpr std::size_t kKeptPerSource = 6;

} // namespace

// clear() resets only the count, so strings from an earlier use are written over and keep their
// memory. Entries at n_ and beyond are leftovers and are not sent.
std::string& Params::next() {
    if (n_ == v_.size()) v_.emplace_back();
    return v_[n_++];
}

void Params::add(std::int64_t v) {
    std::string& s = next();
    // The longest 64-bit value, the lowest negative one, takes 20 characters with its sign, so the
    // conversion cannot run out of room.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.assign(buf, r.ptr);
}

void Params::add(std::string_view utf8) { next().assign(utf8); }

// The pointers are collected only here because adding a parameter may move the strings. They hold
// until the next add or values call.
const char* const* Params::values() {
    p_.resize(n_);
    for (std::size_t i = 0; i < n_; ++i) p_[i] = v_[i].c_str();
    return p_.data();
}

// The statement's text is the key to its prepared name, so texts must be few and repeat; values
// put into the text instead of into parameters would prepare a new statement each time.
Result Connection::run(const std::string& sql, Params& p) {
    auto it = prepared_.find(sql);
    if (it == prepared_.end()) {
        // Names run s1, s2 and so on from the map's size. They stay unique because entries are not
        // removed, and a failed prepare is not recorded, so the next run tries the same name
        // again.
        std::string name = "s" + std::to_string(prepared_.size() + 1);
        // Without parameter types the server infers them from the columns and functions each
        // parameter meets.
        Result r(PQprepare(c_, name.c_str(), sql.c_str(), 0, nullptr));
        if (!succeeded(r.get())) return r;
        it = prepared_.emplace(sql, std::move(name)).first;
    }
    return Result(PQexecPrepared(c_, it->second.c_str(), p.size(), p.values(), nullptr, nullptr, 0));
}

Result Connection::exec(const std::string& sql) { return Result(PQexec(c_, sql.c_str())); }

bool succeeded(const PGresult* r) {
    if (!r) return false;
    const ExecStatusType s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

// Failures that libpq finds itself, such as a lost connection, carry no SQLSTATE and give an empty
// string, as a null result does.
std::string sqlState(const PGresult* r) {
    const char* s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return s ? s : "";
}

// Tries the server's primary message, then the connection's own, then a fixed text, so the message
// is not empty. A missing SQLSTATE shows as 0, as in "the server did not answer (0)".
std::string errorText(const PGresult* r, const Connection& c) {
    std::string m;
    if (r) {
        if (const char* p = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)) m = p;
    }
    if (m.empty()) m = trimmed(PQerrorMessage(c.get()));
    if (m.empty()) m = "the server did not answer";
    const std::string state = sqlState(r);
    return m + " (" + (state.empty() ? "0" : state) + ")";
}

std::unique_ptr<Connection> connect(const DataSource& src, std::string& err) {
    {
        // The lock covers only this block, so one caller waiting on the network below does not
        // hold up the others.
        Kept& k = kept();
        std::lock_guard g(k.m);
        auto it = k.idle.find(key(src));
        // The connection returned last is tried first. One that is broken or inside a transaction
        // is closed when c goes out of scope, and the next is tried; ok() reads libpq's last known
        // state and does not ask the server.
        while (it != k.idle.end() && !it->second.empty()) {
            std::unique_ptr<Connection> c = std::move(it->second.back());
            it->second.pop_back();
            if (c->ok() && c->idle()) return c;
        }
    }
    // Only a new connection passes this check, before any network attempt; a non-empty text is the
    // reason for refusing.
    if (std::string why = refusedConnection(src.server); !why.empty()) {
        err = "server " + shownServer(src.server) + ": " + why;
        return nullptr;
    }
    // The connection string is taken as given (expand_dbname); the program
    // names itself unless it names another, and speaks UTF-8.
    const char* keys[] = {"dbname", "fallback_application_name", "client_encoding", nullptr};
    const char* values[] = {src.server.c_str(), "tolvera", "UTF8", nullptr};
    auto c = std::make_unique<Connection>(PQconnectdbParams(keys, values, 1));
    // The server's notices ("already exists, skipping") are no news to the user.
    if (c->get()) PQsetNoticeProcessor(c->get(), [](void*, const char*) {}, nullptr);
    // libpq returns null only when memory runs out. A failed connect still yields an object that
    // carries the message, hence the two tests and the two texts.
    if (!c->get() || !c->ok()) {
        err = "server " + shownServer(src.server) + " nije dostupan: " +
              (c->get() ? trimmed(PQerrorMessage(c->get())) : std::string("out of memory"));
        return nullptr;
    }
    // A write waits this long for a record another station holds, as a
    // transaction waits to begin in the data folder; reads never wait for
    // records (only behind another station's change of a table's structure).
    std::string setup = "SET lock_timeout = '2s'";
    if (!src.schema.empty()) {
        // A schema of its own per data folder (the test suite's run): made
        // on first use, which two processes may race to do.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Even with IF NOT EXISTS, two sessions creating the same schema at once can make one
            // fail on the catalog's unique index. Another attempt then finds the schema in place;
            // a third failure is reported.
            Result r = c->exec("CREATE SCHEMA IF NOT EXISTS " + pg::quoted(src.schema));
            if (succeeded(r.get())) break;
            if (attempt == 2) {
                err = "server " + shownServer(src.server) + ": " + errorText(r.get(), *c);
                return nullptr;
            }
        }
        // Table names in the later statements carry no schema, so the search path decides where
        // they are found.
        setup += "; SET search_path TO " + pg::quoted(src.schema);
    }
    // These settings last as long as the session, so a kept connection still has them at its next
    // use. That is why the pool's key includes the schema.
    Result r = c->exec(setup);
    if (!succeeded(r.get())) {
        err = "server " + shownServer(src.server) + ": " + errorText(r.get(), *c);
        return nullptr;
    }
    return c;
}

void giveBack(const DataSource& src, std::unique_ptr<Connection> c) {
    if (!c || !c->ok()) return;
    // The next user must not inherit an open transaction with its locks, or a failed one that
    // refuses every statement. If the rollback does not bring the connection back to idle, it is
    // closed instead of kept.
    if (!c->idle()) {
        Result r = c->exec("ROLLBACK");
        if (!c->idle()) return;
    }
    Kept& k = kept();
    std::lock_guard g(k.m);
    auto& v = k.idle[key(src)];
    // When six are already kept for this source, the connection is not stored and closes as c is
    // destroyed.
    if (v.size() < kKeptPerSource) v.push_back(std::move(c));
}

void dropKept() {
    Kept& k = kept();
    std::lock_guard g(k.m);
    // Destroying the kept objects closes their connections; those in use are not in the map and
    // stay open.
    k.idle.clear();
}

// Quoting also preserves letter case, since the server would fold an unquoted PPODAC to ppodac. A
// name a"b comes out as "a""b".
std::string quoted(std::string_view ident) {
    std::string s = "\"";
    for (char c : ident) {
        if (c == '"') s += '"';
        s += c;
    }
    return s + '"';
}

// --- the SQL of a layout ---

namespace {

// These names are both written into CREATE TABLE and given by columns() as the expected types, so
// they must be spelled as the server shows them.
const char* typeOf(const FieldDesc& f) { return isText(f) ? "text" : "bigint"; }

// Writes codes up to 0xFFFF in one to three bytes. For 0x160 the high part is 5 and the low six
// bits are 0x20, which gives C5 A0.
void putUtf8(std::string& out, unsigned u) {
    if (u < 0x80) out += static_cast<char>(u);
    else if (u < 0x800) { out += static_cast<char>(0xC0 | (u >> 6)); out += static_cast<char>(0x80 | (u & 0x3F)); }
    else { out += static_cast<char>(0xE0 | (u >> 12)); out += static_cast<char>(0x80 | ((u >> 6) & 0x3F)); out += static_cast<char>(0x80 | (u & 0x3F)); }
}

// Only single quotes are doubled. A backslash stays as it is, which the server's default setting
// for standard strings reads as an ordinary character.
std::string literal(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += '\'';
        q += c;
    }
    return q + "'";
}

} // namespace

std::string ServerSql::orderFunction() {
    // Each character becomes the character whose code is its weight; the
    // server compares the results byte by byte (collation "C"), and UTF-8's
    // byte order is the order of the codes: the weights' order. Characters
    // below 'A' weigh their own code and stay as they are.
    std::string from, to;
    for (int b = 'A'; b < 256; ++b) {
        const std::string u = toUtf8(std::string(1, static_cast<char>(b)));
        if (u == "?") continue; // a byte the code page leaves undefined
        from += u;
        // translate pairs the two lists by position, so each pass must add exactly one character
        // to both; an extra one on either side would shift every later pair.
        putUtf8(to, bosnianWeight(static_cast<unsigned char>(b)));
    }
    // The server accepts only IMMUTABLE functions in generated columns. rtrim makes "ab" and "ab
    // " equal as keys.
    return "CREATE FUNCTION tolvera_order(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE RETURN translate(rtrim($1, ' '), " +
           literal(from) + ", " + literal(to) + ")";
}

ServerSql::ServerSql(const Layout& l) : l_(&l), table_(pg::quoted(l.label)), ordered_(l.fields.size(), false) {
    // Marks the text fields that take part in some order. Only these get a generated order column,
    // so other texts cost no second copy.
    for (int o = 0; o < l.orders(); ++o)
        for (int c : l.order(o).components)
            if (isText(l.fields[static_cast<std::size_t>(c)])) ordered_[static_cast<std::size_t>(c)] = true;
    std::string cols, params, sets;
    for (std::size_t i = 0; i < l.fields.size(); ++i) {
        const std::string n = pg::quoted(l.fields[i].name), p = "$" + std::to_string(i + 1);
        if (i) { cols += ", "; params += ", "; sets += ", "; }
        cols += n;
        params += p;
        sets += n + " = " + p;
    }
    // The fields come first, then the row, then the revision: with nine fields they are $1 to $9,
    // $10 and $11.
    const std::string last = "$" + std::to_string(l.fields.size() + 1), after = "$" + std::to_string(l.fields.size() + 2);
    select_ = cols + ", \"_row\", \"_rev\"";
    // A duplicate key gives an empty result instead of an error, which would leave the surrounding
    // transaction failed.
    insert_ = "INSERT INTO " + table_ + " (" + cols + ") VALUES (" + params + ") ON CONFLICT DO NOTHING RETURNING \"_row\"";
    overwrite_ = "UPDATE " + table_ + " SET " + sets + ", \"_rev\" = \"_rev\" + 1 WHERE \"_row\" = " + last + " RETURNING \"_rev\"";
    // If the record was changed since it was read, its revision no longer matches and no row is
    // updated. overwrite_ leaves this test out and returns the new revision instead.
    update_ = "UPDATE " + table_ + " SET " + sets + ", \"_rev\" = \"_rev\" + 1 WHERE \"_row\" = " + last + " AND \"_rev\" = " + after;
    byRow_ = "SELECT " + select_ + " FROM " + table_ + " WHERE \"_row\" = $1";
    delete_ = "DELETE FROM " + table_ + " WHERE \"_row\" = $1";
    count_ = "SELECT count(*) FROM " + table_;
    revOf_ = "SELECT \"_rev\" FROM " + table_ + " WHERE \"_row\" = $1";
}

std::string ServerSql::orderColumn(int field) const {
    const FieldDesc& f = l_->fields[static_cast<std::size_t>(field)];
    return pg::quoted(isText(f) ? "_o_" + f.name : f.name);
}

// A text parameter goes through the same function as the stored order column; compared raw, it
// would be matched against weights.
std::string ServerSql::orderParam(int field, int n) const {
    const std::string p = "$" + std::to_string(n);
    return isText(l_->fields[static_cast<std::size_t>(field)]) ? "tolvera_order(" + p + ")" : p;
}

std::string ServerSql::createTable() const {
    // _row never repeats (an identity), so a row number read earlier never
    // names another record; _rev grows with every change.
    std::string s = "CREATE TABLE " + table_ + " (\"_row\" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
    for (const auto& f : l_->fields) s += ", " + pg::quoted(f.name) + " " + typeOf(f) + (isText(f) ? " NOT NULL DEFAULT ''" : " NOT NULL DEFAULT 0");
    s += ", \"_rev\" bigint NOT NULL DEFAULT 1";
    // The server computes these columns on every write, so the insert and update texts leave them
    // out. Collation "C" makes it compare them byte by byte.
    for (std::size_t i = 0; i < l_->fields.size(); ++i)
        if (ordered_[i])
            s += ", " + pg::quoted("_o_" + l_->fields[i].name) + " text COLLATE \"C\" GENERATED ALWAYS AS (tolvera_order(" +
                 pg::quoted(l_->fields[i].name) + ")) STORED";
    return s + ")";
}

std::vector<ServerSql::Index> ServerSql::indexes() const {
    std::vector<Index> v;
    auto add = [&](const KeyDesc& k, bool own) {
        Index x;
        x.name = l_->label + "_" + k.name;
        // An index of the program's own is not made unique, even if its description is marked
        // primary.
        x.unique = !own && k.primary;
        x.own = own;
        std::string cols;
        for (int c : k.components) {
            const FieldDesc& f = l_->fields[static_cast<std::size_t>(c)];
            x.columns.push_back(isText(f) ? "_o_" + f.name : f.name);
        }
        // Equal keys come in the order they were added.
        if (!x.unique) x.columns.push_back("_row");
        for (std::size_t i = 0; i < x.columns.size(); ++i) cols += (i ? ", " : "") + pg::quoted(x.columns[i]);
        x.create = std::string("CREATE ") + (x.unique ? "UNIQUE " : "") + "INDEX " + pg::quoted(x.name) + " ON " + table_ + " (" + cols + ")";
        v.push_back(std::move(x));
    };
    for (const auto& k : l_->keys) add(k, false);
    for (const auto& k : l_->indexes) add(k, true);
    return v;
}

// Lists the columns in the order createTable() writes them; a change to one needs the same change
// in the other.
std::vector<std::pair<std::string, std::string>> ServerSql::columns() const {
    std::vector<std::pair<std::string, std::string>> v;
    v.emplace_back("_row", "bigint");
    for (const auto& f : l_->fields) v.emplace_back(f.name, typeOf(f));
    v.emplace_back("_rev", "bigint");
    for (std::size_t i = 0; i < l_->fields.size(); ++i)
        if (ordered_[i]) v.emplace_back("_o_" + l_->fields[i].name, "text");
    return v;
}

// For a key of A and B with equal 1, compared 2, withRow and ">", the condition is A = $1 AND (B,
// _row) > ($2, $3), with the limit as $4. The row comparison goes from left to right, so _row
// decides only between records with the same B. With op "" the anchor is left out; op itself must
// not be null.
std::string ServerSql::walk(int key, int equal, int compared, bool withRow, const char* op, bool descending, int rangeField,
                            const std::vector<int>* columns, const Join* join) const {
    const KeyDesc& k = l_->order(key);
    // Only a primary key rules out equal values; other orders need _row to settle the order among
    // equals.
    const bool unique = key < static_cast<int>(l_->keys.size()) && k.primary;
    int n = 0;
    auto comp = [&](int i) { return k.components[static_cast<std::size_t>(i)]; };
    std::string eq, anchor;
    auto col = [&](int field) { return "t." + orderColumn(field); };
    auto both = [](const std::string& a, const std::string& b) { return a.empty() ? b : b.empty() ? a : a + " AND " + b; };
    for (int i = 0; i < equal; ++i) eq = both(eq, col(comp(i)) + " = " + orderParam(comp(i), ++n));
    // With nothing left to compare there is no anchor, whatever op says, and the direction then
    // comes from `descending`.
    const bool compare = *op && (compared > equal || withRow);
    if (compare) {
        std::string l, r;
        for (int i = equal; i < compared; ++i) {
            l += (l.empty() ? "" : ", ") + col(comp(i));
            r += (r.empty() ? "" : ", ") + orderParam(comp(i), ++n);
        }
        if (withRow) {
            l += std::string(l.empty() ? "" : ", ") + "t.\"_row\"";
            r += (r.empty() ? "" : ", ") + ("$" + std::to_string(++n));
        }
        anchor = "(" + l + ") " + op + " (" + r + ")";
    }
    std::string where = both(eq, anchor);
    std::string from = table_ + " t";
    if (rangeField >= 0) {
        // The range an index range of its own. An OR with the values
        // outside what the field holds (to be reported) is none: the server
        // would scan everything else the equal components select. Those
        // values come apart, probed at both ends of the field's index and
        // compared with the anchor after. A walk whose order does not
        // follow the field has its selection planned on its own (OFFSET
        // 0), through the field's index, and sorted: in the order's index
        // the server would read past every record before the range.
        const std::string f = "t." + pg::quoted(l_->fields[static_cast<std::size_t>(rangeField)].name);
        // The four range parameters follow those already used. With three used, the range is $4 to
        // $5, the field's limits are $6 and $7, and the limit of the walk is $8.
        const std::string a = "$" + std::to_string(n + 1), b = "$" + std::to_string(n + 2), lo = "$" + std::to_string(n + 3),
                          hi = "$" + std::to_string(n + 4);
        n += 4;
        // The order follows the field only when it is the first component after the equal ones,
        // where the index keeps its values together.
        const bool follows = equal < static_cast<int>(k.components.size()) && comp(equal) == rangeField;
        std::string in = "SELECT * FROM " + table_ + " t WHERE " + both(where, f + " BETWEEN " + a + " AND " + b);
        if (!follows) in = "SELECT * FROM (" + in + " OFFSET 0) t";
        // UNION ALL does not remove doubles, so the range asked for must lie within the field's
        // limits; otherwise a record could come from both parts. The anchor stays outside the
        // OFFSET 0 subquery, so it does not affect how the probe is planned.
        const std::string out = "SELECT * FROM (SELECT * FROM " + table_ + " t WHERE " + both(eq, "(" + f + " < " + lo + " OR " + f + " > " + hi + ")") +
                                " OFFSET 0) t" + (anchor.empty() ? "" : " WHERE " + anchor);
        from = "(" + in + " UNION ALL " + out + ") t";
        where.clear();
    }
    // A walk backwards must sort descending, or LIMIT would keep the records farthest from the
    // anchor instead of the nearest.
    const bool desc = compare ? (op[0] == '<') : descending;
    std::string s = "SELECT ";
    if (columns)
        for (int fi : *columns) s += "t." + pg::quoted(l_->fields[static_cast<std::size_t>(fi)].name) + ", ";
    else
        for (const auto& fd : l_->fields) s += "t." + pg::quoted(fd.name) + ", ";
    s += "t.\"_row\", t.\"_rev\"";
    if (join) {
        const Layout& o = *join->other;
        const KeyDesc& ok = o.order(join->key);
        const ServerSql other(o);
        std::string inner, on;
        for (int fi : join->fields) inner += "o." + pg::quoted(o.fields[static_cast<std::size_t>(fi)].name) + ", ";
        // Components are paired with the link fields by position, and those beyond the link are
        // not compared.
        for (std::size_t i = 0; i < ok.components.size() && i < join->link.size(); ++i) {
            const int oc = ok.components[i];
            // The other file's text key is held as weights, so this file's text is converted
            // before the comparison.
            const std::string mine = "t." + pg::quoted(l_->fields[static_cast<std::size_t>(join->link[i])].name);
            on += std::string(i ? " AND " : "") + "o." + other.orderColumn(oc) + " = " +
                  (isText(o.fields[static_cast<std::size_t>(oc)]) ? "tolvera_order(" + mine + ")" : mine);
        }
        for (int fi : join->fields) s += ", j." + pg::quoted(o.fields[static_cast<std::size_t>(fi)].name);
        // The inner LIMIT 1 gives at most one partner per record, and the left join keeps a record
        // without one, with NULLs. The join therefore neither adds to nor takes from the rows that
        // the walk's limit counts.
        s += ", j.\"_row\", j.\"_rev\" FROM " + from + " LEFT JOIN LATERAL (SELECT " + inner + "o.\"_row\", o.\"_rev\" FROM " +
             other.table() + " o WHERE " + on + " ORDER BY o.\"_row\" LIMIT 1) j ON true";
    } else {
        s += " FROM " + from;
    }
    if (!where.empty()) s += " WHERE " + where;
    s += " ORDER BY ";
    // All components and _row take the same direction, so one index can serve the walk forwards
    // and backwards.
    for (std::size_t i = 0; i < k.components.size(); ++i) s += (i ? ", " : "") + col(k.components[i]) + (desc ? " DESC" : "");
    if (!unique) s += std::string(", t.\"_row\"") + (desc ? " DESC" : "");
    return s + " LIMIT $" + std::to_string(n + 1);
}

// The row to leave out is the last parameter: a key of two components uses $1 and $2, and the row
// is $3. A returned row means another record holds these values.
std::string ServerSql::duplicate(int key) const {
    const KeyDesc& k = l_->order(key);
    std::string s = "SELECT 1 FROM " + table_ + " WHERE ";
    int n = 0;
    for (int c : k.components) s += orderColumn(c) + " = " + orderParam(c, ++n) + " AND ";
    return s + "\"_row\" <> $" + std::to_string(n + 1) + " LIMIT 1";
}

// The plain column is read, which for a number is also the column its order uses. An empty table
// gives no row, unlike max(), which would give NULL.
std::string ServerSql::highest(int key) const {
    const KeyDesc& k = l_->order(key);
    const std::string c = pg::quoted(l_->fields[static_cast<std::size_t>(k.components[0])].name);
    return "SELECT " + c + " FROM " + table_ + " ORDER BY " + c + " DESC LIMIT 1";
}

} // namespace tolvera::pg
#endif
