#pragma once
// The thin layer over libpq that the office server's engine uses:
// connections kept for the next use, results that free themselves,
// statements prepared once per connection, every value a parameter; and the
// SQL text of one layout on the server.
#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dictionary/data_source.h"
#include "dictionary/layout.h"

namespace tolvera::pg {

struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// Parameters in libpq's text form; the strings are kept between uses.
class Params {
public:
    void clear() { n_ = 0; }
    void add(std::int64_t v);
    void add(std::string_view utf8);
    int size() const { return static_cast<int>(n_); }
    const char* const* values();

private:
    std::string& next();
    std::vector<std::string> v_;
    std::vector<const char*> p_;
    std::size_t n_ = 0;
};

class Connection {
public:
    explicit Connection(PGconn* c) : c_(c) {}
    ~Connection() { PQfinish(c_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    PGconn* get() const { return c_; }
    bool ok() const { return PQstatus(c_) == CONNECTION_OK; }
    bool idle() const { return PQtransactionStatus(c_) == PQTRANS_IDLE; }
    bool failedTransaction() const { return PQtransactionStatus(c_) == PQTRANS_INERROR; }
    // Runs one statement with parameters, prepared on this connection the
    // first time its text is run.
    Result run(const std::string& sql, Params& p);
    // Runs statements without parameters (BEGIN, COMMIT, DDL).
    Result exec(const std::string& sql);

private:
    PGconn* c_;
    std::unordered_map<std::string, std::string> prepared_;
};

// Whether a result is a success, and its SQLSTATE ("" without one).
bool succeeded(const PGresult* r);
std::string sqlState(const PGresult* r);
// "duplicate key value violates ... (23505)": the text for %ErrorText.
std::string errorText(const PGresult* r, const Connection& c);
inline bool uniqueViolation(const PGresult* r) { return sqlState(r) == "23505"; }
// Another station holds what the statement waited for, past the wait.
inline bool lockTimeout(const PGresult* r) {
    const std::string s = sqlState(r);
    return s == "55P03" || s == "40P01" || s == "40001";
}

// A connection to the source's server and schema: one kept from an earlier
// use, or a new one. Nullptr with the reason, naming the server, in `err`.
std::unique_ptr<Connection> connect(const DataSource& src, std::string& err);
// Keeps an idle, healthy connection for the next connect to the same source.
void giveBack(const DataSource& src, std::unique_ptr<Connection> c);
// Closes the kept connections (tests that stop their server).
void dropKept();

// "name" with embedded quotes doubled.
std::string quoted(std::string_view ident);

// The SQL texts of one layout on the server. Text key components are
// ordered by an order column the server computes (order_function()), whose
// byte order is our Bosnian collation's; the others by their value.
class ServerSql {
public:
    explicit ServerSql(const Layout& l);
    const Layout& layout() const { return *l_; }
    const std::string& table() const { return table_; }

    // The function that maps a text to its order column's value; created
    // with the tables, it never changes, as it defines the keys' order.
    static std::string orderFunction();
    std::string createTable() const;
    // Name, column list and uniqueness of each key, then of each index of
    // the program's own (the latter flagged own).
    struct Index {
        std::string name;
        std::vector<std::string> columns;
        bool unique = false, own = false;
        std::string create;
    };
    std::vector<Index> indexes() const;
    // Expected (name, type as format_type shows it) of every column.
    std::vector<std::pair<std::string, std::string>> columns() const;

    const std::string& selectList() const { return select_; }
    const std::string& insert() const { return insert_; }       // fields..., returns _row (none on a duplicate)
    const std::string& overwrite() const { return overwrite_; } // fields..., _row; returns _rev
    const std::string& update() const { return update_; }       // fields..., _row, _rev
    const std::string& byRow() const { return byRow_; }
    const std::string& deleteRow() const { return delete_; }
    const std::string& count() const { return count_; }
    const std::string& revisionOf() const { return revOf_; }

    // A walk of the order `key` from an anchor: the first `equal`
    // components equal to their parameters, then the rest of the
    // components (and the row, when `withRow`) compared as one row with
    // `op` (">", ">=", "<", "<=", or "" for none). With `rangeField`, only
    // the records whose field lies between two parameters or outside what
    // the field holds (two more). Descending for "<"/"<=" and when
    // `descending`. LIMIT is the last parameter.
    // With `columns`, only those fields (by index, in that order), then
    // _row and _rev. With `join`, each row then holds the other file's
    // record a lookup by its key would find (see Join).
    struct Join;
    std::string walk(int key, int equal, int compared, bool withRow, const char* op, bool descending, int rangeField,
                     const std::vector<int>* columns = nullptr, const Join* join = nullptr) const;
    // The record of `other` whose key `key` equals this layout's fields
    // `link`, the first of them as a lookup finds it: its `fields` (by
    // index), _row (NULL when there is none) and _rev follow this layout's.
    struct Join {
        const Layout* other = nullptr;
        int key = -1;
        std::vector<int> link, fields;
    };
    // Whether another record than the given row holds the key's values.
    std::string duplicate(int key) const;
    // The highest value of the key's first component.
    std::string highest(int key) const;
    // The column of a key component as its order is kept.
    std::string orderColumn(int field) const;
    // A parameter as that column compares it.
    std::string orderParam(int field, int n) const;

private:
    const Layout* l_;
    std::string table_, select_, insert_, overwrite_, update_, byRow_, delete_, count_, revOf_;
    std::vector<bool> ordered_; // text fields that some order holds
};

} // namespace tolvera::pg
