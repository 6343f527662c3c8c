// Snapshots: one read transaction held from the first record of a walk to
// its last, so that a commit of another station can't fall between two of
// its batches.
#include "dictionary/engine/file_state.h"

namespace tolvera {

using namespace engine;

bool FileInstance::beginSnapshot() {
    if (!usable()) return false;
    Storage& s = *storage_;
    if (s.onServer()) return serverBeginSnapshot();
    if (!s.db) return true; // a text file: nothing to hold
    if (s.snapshots > 0 || !sqlite3_get_autocommit(s.db)) {
        // Inside another snapshot or a Transaction, which holds its state already.
        ++s.snapshots;
        return true;
    }
    int rc = sql::exec(s.db, "BEGIN");
    std::string e;
    if (rc == SQLITE_OK) {
        // SQLite takes the state at the first read: take it now.
        sqlite3_stmt* st = s.stmt(Storage::Probe, [&] { return "SELECT 1 FROM " + s.q.table() + " LIMIT 1"; }, rc);
        if (st) {
            sql::Use use(st);
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
                s.snapshots = 1;
                s.snapshotTx = true;
                return true;
            }
        }
        e = sql::errorText(s.db, rc);
        sql::exec(s.db, "ROLLBACK");
    } else {
        e = sql::errorText(s.db, rc);
    }
    errors().report((rc & 0xff) == SQLITE_BUSY ? Msg::RecordHeld : Msg::RetrievalFailed, args(name(), e));
    return false;
}

void FileInstance::endSnapshot() {
    if (!storage_ || storage_->snapshots == 0) return;
    Storage& s = *storage_;
    if (s.onServer()) {
        serverEndSnapshot();
        return;
    }
    if (--s.snapshots > 0 || !s.snapshotTx) return;
    s.snapshotTx = false;
    // A walk still going on after the snapshot reads on in batches.
    cursor_->letGo();
    if (!sqlite3_get_autocommit(s.db) && sql::exec(s.db, "COMMIT") != SQLITE_OK) sql::exec(s.db, "ROLLBACK");
}

ReadSnapshot::ReadSnapshot(FileInstance& f) : f_(f) { active_ = f.beginSnapshot(); }

ReadSnapshot::~ReadSnapshot() {
    if (active_) f_.endSnapshot();
}

} // namespace tolvera
