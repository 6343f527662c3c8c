#pragma once
// Another program's change to a data file, made from outside the engine with
// plain SQL: the way tests put values into a file that no field of ours can
// hold (and so provoke a read error at a record of their choice).
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "dictionary/sqlite_db.h"

namespace tolvera::test {

// UPDATE <label> SET <assignments> WHERE <where> in <dataDir>/<label>.sqlite;
// "" when exactly one record changed, else what went wrong.
inline std::string changeFromOutside(const std::filesystem::path& dataDir, const std::string& label,
                                     const std::string& assignments, const std::string& where) {
    sqlite3* db = nullptr;
    std::string err;
    if (sqlite3_open_v2((dataDir / (label + ".sqlite")).string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        err = "cannot open " + label;
    } else {
        sqlite3_busy_timeout(db, 5000);
        sql::registerCollation(db); // the keys' order, which an update of a key column needs
        const std::string q = "UPDATE " + label + " SET " + assignments + " WHERE " + where;
        char* msg = nullptr;
        if (sqlite3_exec(db, q.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) err = msg ? msg : "failed";
        else if (sqlite3_changes(db) != 1) err = std::to_string(sqlite3_changes(db)) + " records changed";
        sqlite3_free(msg);
    }
    sqlite3_close(db);
    return err;
}

} // namespace tolvera::test
