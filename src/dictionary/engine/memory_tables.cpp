// The in-memory tables: one per layout for the whole process, kept alive by
// a connection of their own, and opened by each station through another.
#include <map>
#include <mutex>

#include "dictionary/engine/file_state.h"

namespace tolvera {

using namespace engine;

namespace {

struct MemoryTables {
    std::mutex mu;
    // One connection per table kept for the life of the process, so that the
    // table lives on when every window using it has closed.
    std::map<std::string, std::pair<sqlite3*, const Layout*>> keepers;
};

MemoryTables& memoryTables() {
    static MemoryTables* m = new MemoryTables; // outlives every station at exit
    return *m;
}

} // namespace

std::string engine::memoryUri(const std::string& label) { return "file:/" + label + "?vfs=memdb"; }

int engine::ensureMemoryTable(const Layout& l, std::string& err) {
    auto& m = memoryTables();
    std::lock_guard lk(m.mu);
    if (m.keepers.count(l.label)) return SQLITE_OK;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(memoryUri(l.label).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) rc = setupConnection(db);
    if (rc == SQLITE_OK) sql::exec(db, kNormalCache);
    if (rc == SQLITE_OK) rc = createSchema(db, sql::LayoutSql(l), err);
    else err = sql::errorText(db, rc);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return rc;
    }
    m.keepers[l.label] = {db, &l};
    return SQLITE_OK;
}

void resetMemoryTables() {
    auto& m = memoryTables();
    std::lock_guard lk(m.mu);
    for (auto& [label, kv] : m.keepers) {
        std::string del = "DELETE FROM " + sql::quoted(label) + "; DELETE FROM sqlite_sequence;";
        sql::exec(kv.first, del.c_str());
    }
}

void FileInstance::openMemory() {
    std::string err;
    if (ensureMemoryTable(layout_, err) != SQLITE_OK) {
        errors().report(Msg::OpenFailed, args(name(), err));
        return;
    }
    auto st = std::make_unique<Storage>(layout_);
    int rc = sqlite3_open_v2(memoryUri(layout_.label).c_str(), &st->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) rc = setupConnection(st->db);
    if (rc != SQLITE_OK) {
        errors().report(Msg::OpenFailed, args(name(), sql::errorText(st->db, rc)));
        return;
    }
    sql::exec(st->db, kNormalCache);
    storage_ = std::move(st);
}

} // namespace tolvera
