#pragma once
// A small station with the KUFPED book for the storage engine tests.
#include <sqlite3.h>

#include <string>

#include "dictionary/file.h"
#include "dictionary/records/kufped.h"
#include "dictionary/sqlite_db.h"
#include "support/scripted_sink.h"
#include "support/temp_dir.h"

namespace tolvera::test {

struct TestStation : StationBase {
    using StationBase::StationBase;
    File<KUFPED> KU{*this};
};

// A KUF record of company `pre` with serial number `red`.
inline void fillKu(File<KUFPED>& f, int pre, int red, std::string_view brj = "", int dob = 0) {
    f.clear();
    f.KU_PRE = pre;
    f.KU_RED = red;
    f.KU_BRJ = brj;
    f.KU_DOB = dob;
}

// A direct connection to a data file, for looking at it from outside.
class RawDb {
public:
    explicit RawDb(const std::filesystem::path& p) {
        sqlite3_open_v2(p.string().c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sql::registerCollation(db_);
        sqlite3_busy_timeout(db_, 5000);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    sqlite3* get() const { return db_; }
    std::string text(const std::string& q) const {
        sql::Stmt s(db_, q);
        if (!s.ok()) return "error: " + std::string(sqlite3_errmsg(db_));
        std::string out;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                if (i) out += "|";
                auto* t = sqlite3_column_text(s, i);
                out += t ? reinterpret_cast<const char*>(t) : "NULL";
            }
            out += "\n";
        }
        return out;
    }
    long long number(const std::string& q) const { return std::stoll(text(q)); }

private:
    sqlite3* db_ = nullptr;
};

} // namespace tolvera::test
