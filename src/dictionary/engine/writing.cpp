// Writing records: insert (completing a reserved number), update against
// the revision read, delete, and the duplicate-key lookup for their messages.
#include "dictionary/engine/file_state.h"
#include "dictionary/record_access.h"

namespace tolvera {

using namespace engine;

// Tells which key a refused write ran into by looking the buffer's key values up again. It returns
// an index into `layout_.keys`, or -1. `exceptRow` is the row being written, so that a record
// isn't taken for its own duplicate.
int FileInstance::findDuplicate(std::int64_t exceptRow) {
    Storage& s = *storage_;
    for (std::size_t k = 0; k < layout_.keys.size(); ++k) {
        // Only the primary key is looked up. A constraint broken elsewhere gives -1, and the
        // callers then fall back on SQLite's own error text.
        if (!layout_.keys[k].primary) continue;
        int rc;
        sqlite3_stmt* st = s.stmt(Storage::dupId(static_cast<int>(k)), [&] { return s.q.duplicate(static_cast<int>(k)); }, rc);
        if (!st) continue;
        sql::Use use(st);
        int idx = bindKey(st, 1, layout_, static_cast<int>(k), static_cast<int>(layout_.keys[k].components.size()), buffer_, s.scratch);
        sqlite3_bind_int64(st, idx, exceptRow);
        if (sqlite3_step(st) == SQLITE_ROW) return static_cast<int>(k);
    }
    return -1;
}

// Runs on the connection that did the write, so inside the open transaction it already sees the
// new revision. A missing row or a statement that can't be prepared gives 0.
std::int64_t FileInstance::revisionOf(std::int64_t row) {
    Storage& s = *storage_;
    int rc;
    sqlite3_stmt* st = s.stmt(Storage::RevOf, [&] { return "SELECT \"_rev\" FROM " + s.q.table() + " WHERE \"_row\" = ?"; }, rc);
    if (!st) return 0;
    sql::Use use(st);
    sqlite3_bind_int64(st, 1, row);
    return sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
}

bool FileInstance::insert() { return insertWith(nullptr); }

bool FileInstance::insertUnlessDuplicate(int& duplicateKey) {
    // Set before anything can fail: a refusal ahead of the key lookup, such as a bad value or a
    // read-only file, leaves -1.
    duplicateKey = -1;
    return insertWith(&duplicateKey);
}

bool FileInstance::insertWith(int* duplicateKey) {
    if (!usable()) return false;
    // `append()` hands every other storage kind to `insert()`. The two test the same field in
    // opposite ways, so they can't call each other endlessly.
    if (layout_.storage == StorageKind::Text) return append();
    Storage& s = *storage_;
    const std::string nm = name();
    if (std::string bad = checkValues(); !bad.empty()) {
        errors().report(Msg::InsertFailed, args(nm, bad));
        return false;
    }
    if (s.readOnly) {
        errors().report(Msg::InsertFailed, args(nm, sql::errorText(SQLITE_READONLY)));
        return false;
    }
    if (s.onServer()) return serverInsert(duplicateKey);
    WriteScope w(s);
    if (!w.open()) {
        errors().report(Msg::InsertFailed, args(nm, w.err));
        return false;
    }
    // Starts as SQLITE_DONE so that the insert below runs when nothing is reserved. An overwrite
    // that ends in an error leaves another code here and skips the insert.
    int rc = SQLITE_DONE;
    bool done = false;
    if (reservedRow_ != 0) {
        // Complete the record added when the insert began.
        sqlite3_stmt* st = s.stmt(Storage::Overwrite, [&] { return s.q.overwrite(); }, rc);
        if (st) {
            sql::Use use(st);
            int idx = bindRecord(st, layout_, buffer_, s.scratch);
            sqlite3_bind_int64(st, idx, reservedRow_);
            rc = sqlite3_step(st);
            // An overwrite that matches no row still ends in SQLITE_DONE. With row 12 reserved but
            // deleted meanwhile, the change count is 0, `done` stays false and the record is added
            // under a new row.
            done = rc == SQLITE_DONE && sqlite3_changes(s.db) == 1;
        }
    }
    std::int64_t row = reservedRow_;
    if (!done && (rc == SQLITE_DONE)) {
        // No reservation, or it is gone (another station deleted it): add the record.
        sqlite3_stmt* st = s.stmt(Storage::Insert, [&] { return s.q.insert(); }, rc);
        if (st) {
            sql::Use use(st);
            bindRecord(st, layout_, buffer_, s.scratch);
            rc = sqlite3_step(st);
            row = sqlite3_last_insert_rowid(s.db);
        }
    }
    if (rc != SQLITE_DONE) {
        // The text is taken first, because the lookup and the rollback run further statements on
        // this connection and would replace its last error.
        std::string e = sql::errorText(s.db, rc);
        // The low byte is the primary result code: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 &
        // 0xff is 19, SQLITE_CONSTRAINT. The lookup comes before the rollback, while the
        // transaction still keeps other writers out.
        int dup = (rc & 0xff) == SQLITE_CONSTRAINT ? findDuplicate(reservedRow_) : -1;
        w.rollback();
        refuseInsert(layout_, nm, dup, duplicateKey, e);
        return false;
    }
    // A record added takes the first revision; one written over a reserved
    // record goes on from that record's.
    std::int64_t rev = done ? revisionOf(row) : 1;
    // The members change only after this succeeds, so a failed commit keeps the reservation.
    // Within an explicit transaction it only closes the scope; the real COMMIT comes with
    // `commitTransaction()`.
    if (!w.commit()) {
        errors().report(Msg::InsertFailed, args(nm, w.err));
        return false;
    }
    reservedRow_ = 0;
    row_ = row;
    rev_ = rev;
    if (key_ >= 0) anchorAtBuffer();
    return true;
}

bool FileInstance::update() {
    if (!usable()) return false;
    Storage& s = *storage_;
    const std::string nm = name();
    if (!s.keyed()) {
        errors().report(Msg::UpdateFailed, args(nm, kNotKeyed));
        return false;
    }
    // `remove()` sets `row_` back to 0, so an update straight after a delete is refused here.
    if (row_ == 0) {
        errors().report(Msg::UpdateFailed, args(nm, kNoRecordRead));
        return false;
    }
    if (std::string bad = checkValues(); !bad.empty()) {
        errors().report(Msg::UpdateFailed, args(nm, bad));
        return false;
    }
    if (s.readOnly) {
        errors().report(Msg::UpdateFailed, args(nm, sql::errorText(SQLITE_READONLY)));
        return false;
    }
    if (s.onServer()) return serverUpdate();
    WriteScope w(s);
    if (!w.open()) {
        errors().report(Msg::TransactionCancelled, args(nm, w.err));
        return false;
    }
    int rc;
    sqlite3_stmt* st = s.stmt(Storage::Update, [&] { return s.q.update(); }, rc);
    int changed = 0;
    if (st) {
        sql::Use use(st);
        // With five fields the record takes parameters 1 to 5, the row 6 and the revision 7.
        int idx = bindRecord(st, layout_, buffer_, s.scratch);
        sqlite3_bind_int64(st, idx++, row_);
        sqlite3_bind_int64(st, idx, rev_);
        rc = sqlite3_step(st);
        changed = sqlite3_changes(s.db);
    }
    if (rc != SQLITE_DONE) {
        std::string e = sql::errorText(s.db, rc);
        int dup = (rc & 0xff) == SQLITE_CONSTRAINT ? findDuplicate(row_) : -1;
        w.rollback();
        if (dup >= 0)
            errors().report(Msg::DuplicateKey, keyArgs(nm, layout_.keys[static_cast<std::size_t>(dup)].written));
        else
            errors().report(Msg::UpdateFailed, args(nm, e));
        return false;
    }
    if (changed == 0) {
        // Changed (or deleted) by another station since it was read.
        w.rollback();
        errors().report(Msg::ChangedByOther, args(nm));
        return false;
    }
    if (!w.commit()) {
        errors().report(Msg::UpdateFailed, args(nm, w.err));
        return false;
    }
    // Counted up here rather than read back, so it must keep step with the stored revision: a
    // record read at 3 is held at 4 now. If they differed, the next update would match no row and
    // report a change by another station.
    ++rev_;
    if (key_ >= 0) anchorAtBuffer();
    return true;
}

bool FileInstance::remove(bool confirm) {
    if (!usable()) return false;
    Storage& s = *storage_;
    const std::string nm = name();
    // Asked once, outside the loop; a retry doesn't ask for it again.
    if (confirm && errors().report(Msg::ConfirmDelete) != Button::Yes) return false;
    for (;;) {
        std::string e;
        if (!s.keyed()) e = kNotKeyed;
        else if (row_ == 0) e = kNoRecordRead;
        else if (s.readOnly) e = sql::errorText(SQLITE_READONLY);
        else if (s.onServer()) {
            // An empty string from the server path means success.
            if ((e = serverDelete()).empty()) return true;
        } else {
            WriteScope w(s);
            if (!w.open()) {
                errors().report(Msg::TransactionCancelled, args(nm, w.err));
                return false;
            }
            int rc;
            sqlite3_stmt* st = s.stmt(Storage::Delete, [&] { return s.q.deleteRow(); }, rc);
            if (st) {
                sql::Use use(st);
                sqlite3_bind_int64(st, 1, row_);
                rc = sqlite3_step(st);
                // Used as a marker of its own: it keeps the commit below from running and selects
                // the "record gone" text.
                if (rc == SQLITE_DONE && sqlite3_changes(s.db) == 0) rc = SQLITE_NOTFOUND; // gone already
            }
            if (rc == SQLITE_DONE && w.commit()) {
                if (key_ >= 0) {
                    // Walk on from the deleted record's place.
                    auto& c = *cursor_;
                    // `pos` counts from 1, so position 3 is `rows[2]`, and 0 has no row to
                    // compare. This must come before `row_` is cleared.
                    if (c.pos > 0 && c.rows[c.pos - 1] == row_) c.settle(layout_.structSize);
                    else anchorAtBuffer();
                }
                // Otherwise the next insert would try to complete a record that no longer exists.
                if (reservedRow_ == row_) reservedRow_ = 0;
                row_ = rev_ = 0;
                return true;
            }
            // SQLITE_DONE here means that the delete worked but the commit failed. The text is
            // copied into `e` because the scope ends with this branch.
            e = rc == SQLITE_DONE ? w.err : rc == SQLITE_NOTFOUND ? kRecordGone : sql::errorText(s.db, rc);
        }
        errors().report(Msg::DeleteFailed, args(nm, e));
        if (errors().report(Msg::DeleteRetry) != Button::Yes) return false;
    }
}

} // namespace tolvera
