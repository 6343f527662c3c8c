#pragma once
// Another program's connection to one keyed file of a data folder, beside
// the engine's: the file's SQLite database in the folder, or, when the
// folder's files are tables on the test server (TOLVERA_TEST_SERVER), the
// folder's schema there. The tests' SQL through it runs on both: identifiers
// in double quotes (the server folds bare names to lower case).
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tolvera::test {

// Whether the data folder's keyed files are tables on the test server.
bool onServer(const std::filesystem::path& dataDir);

class OutsideDb {
public:
    // The file `label` of `dataDir`; a SQLite file is made when `create`
    // (else one that is missing gives no connection), a server schema
    // always.
    OutsideDb(const std::filesystem::path& dataDir, const std::string& label, bool create = false);
    ~OutsideDb();
    OutsideDb(const OutsideDb&) = delete;
    OutsideDb& operator=(const OutsideDb&) = delete;

    bool onServer() const { return server_ != nullptr; }
    bool ok() const;
    // Runs the statements; "" when they all ran, else the reason.
    std::string exec(const std::string& sql);
    // The records the last statement exec ran changed.
    long long changes() const { return changes_; }
    // The rows of a query, columns joined by "|", each row ending in "\n";
    // "error: ..." when it fails.
    std::string text(const std::string& q);
    long long number(const std::string& q);
    // How long a statement waits for a lock another connection holds.
    void setWait(int ms);
    // The SQLite connection (nullptr on the server).
    sqlite3* get() const { return db_; }
    // The server's schema of the folder ("" for a SQLite file).
    const std::string& schema() const { return schema_; }

private:
    sqlite3* db_ = nullptr;
    void* server_ = nullptr; // PGconn
    std::string schema_;
    bool opened_ = false;
    long long changes_ = 0;
};

// Whether the folder holds the keyed file `label`: its SQLite file, or its
// table in the folder's schema on the server.
bool hasFile(const std::filesystem::path& dataDir, const std::string& label);

// The names of the files in the folder, less the test suite's note of the
// folder's server schema.
std::vector<std::string> folderFiles(const std::filesystem::path& dataDir);

// All that the folder keeps of the file `label`, to tell whether something
// changed it: the SQLite file's bytes, or the table's columns, indexes and
// records on the server.
std::string contentsOf(const std::filesystem::path& dataDir, const std::string& label);

// The file `label` of the folder as the program may only read it, while
// the object lives: the SQLite file without write permission; on the test
// server the table without the program's role's right to change it, or,
// where that role is a superuser (whom no right binds), a role of the
// test's own that may only read it, as which the program then serves the
// folder (TOLVERA_DATABASE). Stations made while it lives see it so.
class ReadOnlyFile {
public:
    ReadOnlyFile(const std::filesystem::path& dataDir, const std::string& label);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    // "" when the file is read-only so, else why not.
    const std::string& error() const { return error_; }

private:
    std::filesystem::path dir_, file_;
    std::string table_, role_, error_;
};

// The connection string for the folder's schema on the test server as
// `role` (a role of the test's own); "" off the server. Given to the
// program as TOLVERA_DATABASE, it serves the folder as that role would.
std::string serverAs(const std::filesystem::path& dataDir, const std::string& role);

// UPDATE <label> SET <assignments> WHERE <where> in the folder's file;
// "" when exactly one record changed, else what went wrong.
std::string changeFromOutside(const std::filesystem::path& dataDir, const std::string& label,
                              const std::string& assignments, const std::string& where);

} // namespace tolvera::test
