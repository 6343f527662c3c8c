#pragma once
// The thin layer over the SQLite C API that the keyed files use: statements
// that finalize themselves, the Bosnian collation, and the SQL text of one
// layout (table, indexes, reads in key order). Every value is bound.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/layout.h"

namespace tolvera::sql {

// Name of the collation of text key components. It defines the order of the
// indexes on disk and must never change.
inline constexpr const char* kCollation = "BOSNIAN";

// Registers the collation on a connection; every connection needs it.
int registerCollation(sqlite3* db);

// "database is locked (5)": the text and number for %ErrorText. The
// connection's own message for the statement that failed with `rc`; call it
// before anything else runs on the connection.
std::string errorText(sqlite3* db, int rc);
std::string errorText(int rc);

// "name" with embedded quotes doubled.
std::string quoted(std::string_view ident);

int exec(sqlite3* db, const char* sql);

// A prepared statement, finalized on destruction.
class Stmt {
public:
    Stmt() = default;
    Stmt(sqlite3* db, const std::string& sql) { rc_ = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s_, nullptr); }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(Stmt&& o) noexcept : s_(o.s_), rc_(o.rc_) { o.s_ = nullptr; }
    Stmt& operator=(Stmt&& o) noexcept { std::swap(s_, o.s_); rc_ = o.rc_; return *this; }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    bool ok() const { return s_ != nullptr; }
    int prepareCode() const { return rc_; }
    sqlite3_stmt* get() const { return s_; }
    operator sqlite3_stmt*() const { return s_; }

private:
    sqlite3_stmt* s_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Resets a statement and clears its bindings when the scope ends, so that a
// cached statement never holds a read lock between calls.
class Use {
public:
    explicit Use(sqlite3_stmt* s) : s_(s) {}
    ~Use() { if (s_) { sqlite3_reset(s_); sqlite3_clear_bindings(s_); } }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    sqlite3_stmt* s_;
};

// How a read in key order is bounded. The reads are split into queries that
// each have an equality prefix and at most one range on the next component
// (or on the row id), because SQLite seeks an index only that way; a single
// row-value comparison over several columns makes it walk all equal keys.
enum class Bound { None, Greater, GreaterEq, Less, LessEq };

// The SQL texts of one layout.
class LayoutSql {
public:
    explicit LayoutSql(const Layout& l);

    const Layout& layout() const { return *l_; }
    const std::string& table() const { return table_; }
    std::string createTable() const;
    // Name and CREATE INDEX text of each key, in key order.
    std::vector<std::pair<std::string, std::string>> createIndexes() const;
    // The same for the layout's indexes of its own (Layout::indexes).
    std::vector<std::pair<std::string, std::string>> createOwnIndexes() const;
    // Expected (name, declared type) of the table's columns, ours included.
    std::vector<std::pair<std::string, std::string>> columns() const;

    // Selected columns: the fields in order, then _row, then _rev.
    const std::string& selectList() const { return select_; }
    const std::string& insert() const { return insert_; }          // fields..., returns nothing
    const std::string& insertWithRow() const { return insertRow_; } // fields..., _row
    const std::string& update() const { return update_; }          // fields..., then _row, _rev
    const std::string& overwrite() const { return overwrite_; }    // fields..., then _row (no revision check)
    const std::string& byRow() const { return byRow_; }
    const std::string& deleteRow() const { return delete_; }
    const std::string& count() const { return count_; }

    // The records whose first `equal` components of `key` equal the bound
    // values, and whose next component (or the row id when equal == all
    // components) relates to its bound value as `b` says; in key order
    // (descending for Less/LessEq, and for None when `descending`). Binds: the
    // equal values, then the bound value if any, then LIMIT.
    // With `rangeField` (a field index) only the records whose field lies
    // between two values (both included), or outside what the field can
    // hold (two more values: its least and its greatest), are selected, by
    // the database; the four are bound after the bound value. Without
    // `limited` there is no LIMIT: the statement is stepped for as long as
    // the walk goes on.
    // With `join`, each record comes with the other file's record it
    // links to (see Join). With `columns`, only those fields (by index, in
    // that order) are selected instead of every field, then _row and _rev.
    struct Join;
    std::string walk(int key, int equal, Bound b, bool descending = false, int rangeField = -1, bool limited = true,
                     const Join* join = nullptr, const std::vector<int>* columns = nullptr) const;
    // A record of another file read with each record, by the same statement:
    // in the attached database `schema`, the record of `other` whose key
    // `key` equals this layout's fields `link`. Each row then holds this
    // layout's fields, _row and _rev, then the other's `fields` (by index),
    // its _row (NULL when there is none) and _rev.
    struct Join {
        const Layout* other = nullptr;
        std::string schema;
        int key = -1;
        std::vector<int> link, fields;
    };
    // byRow() with the join, if any, and only `columns` if given.
    std::string byRow(const Join& j) const;
    std::string byRow(const Join* j, const std::vector<int>* columns) const;
    // The key values and row of the records whose first `equal` components
    // of `key` equal ?1.. and whose field `rangeField` lies between the next
    // two values or outside what the field holds (the two after those), in
    // key order: each part a range of an index that begins with those
    // components and the field, so that only the records taken are read
    // and none of the file's data pages, which are then read one record at
    // a time (byRow) as the walk goes on.
    std::string selection(int key, int equal, bool descending, int rangeField) const;
    // The first record whose first `equal` components of `key` equal ?1..
    // and whose field `rangeField` is below the next value or above the one
    // after it: outside what the field holds.
    std::string outside(int key, int equal, int rangeField) const;
    // The first record whose key equals all components (bound in order).
    std::string fetch(int key) const;
    // The same, selecting only the given fields (then _row, _rev).
    std::string fetchFields(int key, const std::vector<int>& fields) const;
    // Whether another record than the given row (bound last) holds the key's values.
    std::string duplicate(int key) const;
    // The highest value of the key's first component.
    std::string highest(int key) const;

private:
    std::string joinedSelect(const Join& j, const std::vector<int>* columns = nullptr) const;
    // The fields (all, or `columns`), then _row and _rev, each after `t`.
    std::string selectOf(const std::vector<int>* columns, const std::string& t) const;
    std::string joinedFrom(const Join& j) const;
    const Layout* l_;
    std::string table_, select_, insert_, insertRow_, update_, overwrite_, byRow_, delete_, count_;
};

} // namespace tolvera::sql
