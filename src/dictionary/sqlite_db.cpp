/*
 * Registers the program's text collation with SQLite, words its errors, and composes the SQL texts
 * of one layout. LayoutSql runs nothing: the constructor builds the fixed texts, the methods build
 * the others on demand, and the caller binds the values in the order of the ? marks, which only
 * selection and outside number. Text columns and indexes name the collation, so registerCollation
 * must come first on each connection that uses these tables. Indexes and ORDER BY lists both come
 * from keyColumns, which keeps their components in the same order so that an index can serve the
 * sort.
 */
#include "dictionary/sqlite_db.h"

#include "base/text.h"
#include "dictionary/record_access.h"

namespace tolvera::sql {

namespace {

// SQLite passes lengths in bytes and does not promise a closing zero, so the views are built from
// the lengths.
int collate(void*, int na, const void* a, int nb, const void* b) {
    return compareBosnianUtf8(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(na)),
                              std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(nb)));
}

const char* sqlType(const FieldDesc& f) {
    return f.kind == FieldKind::String || f.kind == FieldKind::CString ? "TEXT" : "INTEGER";
}

// The suffix is repeated for each component because DESC applies to one column only: A and B
// become "A" DESC, "B" DESC. Index texts ask for the collation by name, while queries take it from
// the column's definition.
std::string keyColumns(const Layout& l, const KeyDesc& k, const char* suffix = "", bool collate = false, const std::string& prefix = {}) {
    std::string s;
    for (std::size_t i = 0; i < k.components.size(); ++i) {
        if (i) s += ", ";
        const FieldDesc& f = l.fields[static_cast<std::size_t>(k.components[i])];
        s += prefix + quoted(f.name);
        if (collate && isText(f)) s += std::string(" COLLATE ") + kCollation;
        s += suffix;
    }
    return s;
}

} // namespace

// SQLite keeps a collation per connection and not in the file, so without this call a statement
// that needs it fails. The result is SQLite's own code.
int registerCollation(sqlite3* db) {
    return sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, nullptr, collate, nullptr);
}

std::string errorText(int rc) {
    return std::string(sqlite3_errstr(rc)) + " (" + std::to_string(rc) + ")";
}

// The mask reduces an extended code to its primary one: 2067, a unique constraint, becomes 19.
// Either form is accepted as a match, since the connection may report just the primary code.
std::string errorText(sqlite3* db, int rc) {
    // The connection's message belongs to `rc` only while nothing else has
    // run on it since; otherwise SQLite's text for the code itself.
    if (!db || (sqlite3_extended_errcode(db) != rc && sqlite3_errcode(db) != (rc & 0xff))) return errorText(rc);
    const char* m = sqlite3_errmsg(db);
    return std::string(m && *m ? m : sqlite3_errstr(rc)) + " (" + std::to_string(rc) + ")";
}

std::string quoted(std::string_view ident) {
    std::string s = "\"";
    for (char c : ident) {
        if (c == '"') s += '"';
        s += c;
    }
    return s + '"';
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

LayoutSql::LayoutSql(const Layout& l) : l_(&l), table_(quoted(l.label)) {
    std::string cols, params, sets;
    // The marks are filled by position: the fields in layout order, then _row and _rev where a
    // statement has them.
    for (std::size_t i = 0; i < l.fields.size(); ++i) {
        if (i) { cols += ", "; params += ", "; sets += ", "; }
        cols += quoted(l.fields[i].name);
        params += "?";
        sets += quoted(l.fields[i].name) + " = ?";
    }
    select_ = cols + ", \"_row\", \"_rev\"";
    // A new record's first revision is written, not left to the column's
    // default: the engine counts on it without reading it back.
    insert_ = "INSERT INTO " + table_ + " (" + cols + ", \"_rev\") VALUES (" + params + ", 1)";
    // Stores a record under a row number the caller gives, bound after the fields; insert_ lets
    // SQLite assign the number.
    insertRow_ = "INSERT INTO " + table_ + " (" + cols + ", \"_row\", \"_rev\") VALUES (" + params + ", ?, 1)";
    // A revision that no longer matches updates no row and raises no error, so the caller has to
    // look at the number of changed rows.
    update_ = "UPDATE " + table_ + " SET " + sets + ", \"_rev\" = \"_rev\" + 1 WHERE \"_row\" = ? AND \"_rev\" = ?";
    overwrite_ = "UPDATE " + table_ + " SET " + sets + ", \"_rev\" = \"_rev\" + 1 WHERE \"_row\" = ?";
    byRow_ = "SELECT " + select_ + " FROM " + table_ + " WHERE \"_row\" = ?";
    delete_ = "DELETE FROM " + table_ + " WHERE \"_row\" = ?";
    count_ = "SELECT count(*) FROM " + table_;
}

std::string LayoutSql::createTable() const {
    // _row never repeats (AUTOINCREMENT), so a row number read earlier can
    // never name another record; _rev grows with every change.
    std::string s = "CREATE TABLE " + table_ + " (\"_row\" INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const auto& f : l_->fields) {
        s += ", " + quoted(f.name) + " " + sqlType(f);
        // With the collation on the column, the comparisons and sorts in the later texts follow it
        // without naming it.
        if (isText(f)) s += std::string(" NOT NULL DEFAULT '' COLLATE ") + kCollation;
        else s += " NOT NULL DEFAULT 0";
    }
    s += ", \"_rev\" INTEGER NOT NULL DEFAULT 1)";
    return s;
}

// No _row is added here: it is an alias of SQLite's rowid, which ends every index entry, so equal
// keys already lie in row order.
std::vector<std::pair<std::string, std::string>> LayoutSql::createIndexes() const {
    std::vector<std::pair<std::string, std::string>> v;
    for (const auto& k : l_->keys) {
        std::string name = l_->label + "_" + k.name;
        v.emplace_back(name, std::string("CREATE ") + (k.primary ? "UNIQUE " : "") + "INDEX " + quoted(name) + " ON " + table_ +
                                 " (" + keyColumns(*l_, k, "", true) + ")");
    }
    return v;
}

// These indexes serve only reading and are created without UNIQUE, so they cannot refuse a record.
std::vector<std::pair<std::string, std::string>> LayoutSql::createOwnIndexes() const {
    std::vector<std::pair<std::string, std::string>> v;
    for (const auto& k : l_->indexes) {
        std::string name = l_->label + "_" + k.name;
        v.emplace_back(name, "CREATE INDEX " + quoted(name) + " ON " + table_ + " (" + keyColumns(*l_, k, "", true) + ")");
    }
    return v;
}

std::vector<std::pair<std::string, std::string>> LayoutSql::columns() const {
    std::vector<std::pair<std::string, std::string>> v;
    v.emplace_back("_row", "INTEGER");
    for (const auto& f : l_->fields) v.emplace_back(f.name, sqlType(f));
    v.emplace_back("_rev", "INTEGER");
    return v;
}

// _row and _rev close the list whatever columns are asked for. With three columns they are results
// 3 and 4, counted from 0. The ready text is reused when neither a choice of columns nor a prefix
// is given.
std::string LayoutSql::selectOf(const std::vector<int>* columns, const std::string& t) const {
    if (!columns && t.empty()) return select_;
    std::string s;
    if (columns)
        for (int f : *columns) s += t + quoted(l_->fields[static_cast<std::size_t>(f)].name) + ", ";
    else
        for (const auto& f : l_->fields) s += t + quoted(f.name) + ", ";
    return s + t + "\"_row\", " + t + "\"_rev\"";
}

// The partner's columns come after this file's _rev. With two own fields and one joined, results 0
// and 1 are the fields, 2 and 3 the row and revision, 4 the joined field, and 5 and 6 the
// partner's row and revision.
std::string LayoutSql::joinedSelect(const Join& j, const std::vector<int>* columns) const {
    std::string s = selectOf(columns, "t.");
    for (int f : j.fields) s += ", j." + quoted(j.other->fields[static_cast<std::size_t>(f)].name);
    return s + ", j.\"_row\", j.\"_rev\"";
}

// This file is read from the main database and the partner from the schema named in j, which may
// be an attached one. A record without a partner stays, with NULLs. There is no limit on partners,
// so the link has to cover a key without duplicates if each record is to come once.
std::string LayoutSql::joinedFrom(const Join& j) const {
    const KeyDesc& k = j.other->order(j.key);
    std::string s = "main." + table_ + " AS t LEFT JOIN " + quoted(j.schema) + "." + quoted(j.other->label) + " AS j ON ";
    for (std::size_t i = 0; i < k.components.size() && i < j.link.size(); ++i)
        s += std::string(i ? " AND " : "") + "j." + quoted(j.other->fields[static_cast<std::size_t>(k.components[i])].name) + " = t." +
             quoted(l_->fields[static_cast<std::size_t>(j.link[i])].name);
    return s;
}

std::string LayoutSql::byRow(const Join& j) const { return byRow(&j, nullptr); }

std::string LayoutSql::byRow(const Join* j, const std::vector<int>* columns) const {
    if (!j) return "SELECT " + selectOf(columns, "") + " FROM " + table_ + " WHERE \"_row\" = ?";
    return "SELECT " + joinedSelect(*j, columns) + " FROM " + joinedFrom(*j) + " WHERE t.\"_row\" = ?";
}

// For a key of A and B, equal 1 with a Greater bound gives A = ? AND B > ?. With equal 2 the bound
// falls on _row, giving A = ? AND B = ? AND _row > ?, which continues among records with equal
// keys.
std::string LayoutSql::walk(int key, int equal, Bound b, bool descending, int rangeField, bool limited, const Join* join,
                            const std::vector<int>* columns) const {
    const KeyDesc& k = l_->order(key);
    const int n = static_cast<int>(k.components.size());
    const std::string t = join ? "t." : "";
    // The position after the last component stands for _row, so `equal` may be as high as the
    // number of components but no higher when there is a bound.
    auto col = [&](int i) {
        return t + (i < n ? quoted(l_->fields[static_cast<std::size_t>(k.components[static_cast<std::size_t>(i)])].name) : std::string("\"_row\""));
    };
    std::string where;
    for (int i = 0; i < equal; ++i) {
        if (i) where += " AND ";
        where += col(i) + " = ?";
    }
    if (b != Bound::None) {
        if (!where.empty()) where += " AND ";
        // The array is indexed by the value of Bound, so the texts must stay in the order of its
        // enumerators.
        static const char* ops[] = {"", " > ?", " >= ?", " < ?", " <= ?"};
        where += col(equal) + ops[static_cast<int>(b)];
    }
    if (rangeField >= 0) {
        if (!where.empty()) where += " AND ";
        // Takes four values: the range's two ends, then the field's lower and upper limits.
        // Records outside the limits are let through as well.
        const std::string f = t + quoted(l_->fields[static_cast<std::size_t>(rangeField)].name);
        where += "(" + f + " BETWEEN ? AND ? OR " + f + " < ? OR " + f + " > ?)";
    }
    // A bound fixes the direction, and `descending` counts only without one.
    bool desc = b == Bound::Less || b == Bound::LessEq || (b == Bound::None && descending);
    std::string s = join ? "SELECT " + joinedSelect(*join, columns) + " FROM " + joinedFrom(*join)
                         : "SELECT " + selectOf(columns, "") + " FROM " + table_;
    if (!where.empty()) s += " WHERE " + where;
    // _row turns with the components, so a backward walk visits equal keys in exactly the reverse
    // of the forward order.
    s += " ORDER BY " + keyColumns(*l_, k, desc ? " DESC" : "", false, t) + (desc ? ", " + t + "\"_row\" DESC" : ", " + t + "\"_row\"");
    if (limited) s += " LIMIT ?";
    return s;
}

// Numbered marks let the three parts share values bound once. With equal 1, ?1 is the common
// component, ?2 and ?3 the range, ?4 and ?5 the field's limits. Unlike in walk, rangeField must be
// a real field, as it is used without a test.
std::string LayoutSql::selection(int key, int equal, bool descending, int rangeField) const {
    const KeyDesc& k = l_->order(key);
    std::string cols, where;
    for (std::size_t i = 0; i < k.components.size(); ++i)
        cols += quoted(l_->fields[static_cast<std::size_t>(k.components[i])].name) + ", ";
    cols += "\"_row\"";
    for (int i = 0; i < equal; ++i)
        where += quoted(l_->fields[static_cast<std::size_t>(k.components[static_cast<std::size_t>(i)])].name) + " = ?" +
                 std::to_string(i + 1) + " AND ";
    const std::string f = quoted(l_->fields[static_cast<std::size_t>(rangeField)].name);
    auto part = [&](const std::string& cond) { return "SELECT " + cols + " FROM " + table_ + " WHERE " + where + cond; };
    const std::string p = std::to_string(equal + 1), q = std::to_string(equal + 2), lo = std::to_string(equal + 3),
                      hi = std::to_string(equal + 4);
    // Each part has one plain condition on the field, which an index can answer as a range. UNION
    // ALL keeps doubles, so the range must lie within the limits.
    std::string s = part(f + " BETWEEN ?" + p + " AND ?" + q) + " UNION ALL " + part(f + " < ?" + lo) + " UNION ALL " +
                    part(f + " > ?" + hi) + " ORDER BY ";
    // A compound select is sorted here by result position. The loop runs one past the components
    // to include _row, so a key of two components sorts by 1, 2, 3.
    for (std::size_t i = 0; i <= k.components.size(); ++i)
        s += (i ? ", " : "") + std::to_string(i + 1) + (descending ? " DESC" : "");
    return s;
}

// Finds whether the equal components select a record whose field is outside its limits. With equal
// 2 the limits are ?3 and ?4. The closing LIMIT 1 applies to the whole union, not to its second
// part.
std::string LayoutSql::outside(int key, int equal, int rangeField) const {
    const KeyDesc& k = l_->order(key);
    std::string where;
    for (int i = 0; i < equal; ++i)
        where += quoted(l_->fields[static_cast<std::size_t>(k.components[static_cast<std::size_t>(i)])].name) + " = ?" +
                 std::to_string(i + 1) + " AND ";
    const std::string f = quoted(l_->fields[static_cast<std::size_t>(rangeField)].name);
    auto part = [&](const std::string& cond) { return "SELECT " + select_ + " FROM " + table_ + " WHERE " + where + cond; };
    return part(f + " < ?" + std::to_string(equal + 1)) + " UNION ALL " + part(f + " > ?" + std::to_string(equal + 2)) + " LIMIT 1";
}

// Needs a value for every component of the key. Among equal keys the lowest _row wins, so a
// repeated lookup gives the same record.
std::string LayoutSql::fetchFields(int key, const std::vector<int>& fields) const {
    const KeyDesc& k = l_->order(key);
    std::string s = "SELECT ";
    for (int f : fields) s += quoted(l_->fields[static_cast<std::size_t>(f)].name) + ", ";
    s += "\"_row\", \"_rev\" FROM " + table_ + " WHERE ";
    for (std::size_t i = 0; i < k.components.size(); ++i)
        s += (i ? " AND " : "") + quoted(l_->fields[static_cast<std::size_t>(k.components[i])].name) + " = ?";
    return s + " ORDER BY " + keyColumns(*l_, k) + ", \"_row\" LIMIT 1";
}

// With all components equal and no bound, the records of one key value remain, in row order.
std::string LayoutSql::fetch(int key) const { return walk(key, static_cast<int>(l_->order(key).components.size()), Bound::None); }

// The components are bound first and the row to leave out last. Without that last test, a stored
// record would count as its own duplicate.
std::string LayoutSql::duplicate(int key) const {
    const KeyDesc& k = l_->order(key);
    std::string s = "SELECT 1 FROM " + table_ + " WHERE ";
    for (std::size_t i = 0; i < k.components.size(); ++i)
        s += quoted(l_->fields[static_cast<std::size_t>(k.components[i])].name) + " = ? AND ";
    return s + "\"_row\" <> ? LIMIT 1";
}

// Only the first component is read, whatever follows it in the key. An empty table gives no row,
// which the caller must tell apart from a value of 0.
std::string LayoutSql::highest(int key) const {
    const KeyDesc& k = l_->order(key);
    std::string c = quoted(l_->fields[static_cast<std::size_t>(k.components[0])].name);
    return "SELECT " + c + " FROM " + table_ + " ORDER BY " + c + " DESC LIMIT 1";
}

} // namespace tolvera::sql
