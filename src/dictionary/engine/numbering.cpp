// Automatic numbering: reserving the next number as an empty record while a
// form is open, and dropping the reservation when the insert is cancelled.
#include <cstdint>

#include "dictionary/engine/file_state.h"
#include "dictionary/record_access.h"

namespace tolvera {

using namespace engine;

// On success the buffer holds a cleared record carrying the new number, and the same record is
// already committed in the file. reservedRow_ remembers its row for dropReserved.
bool FileInstance::reserveAutoNumber() {
    if (!usable()) return false;
    Storage& s = *storage_;
    const std::string nm = name();
    int key = -1;
    for (std::size_t k = 0; k < layout_.keys.size(); ++k)
        if (layout_.keys[k].autoNumber) { key = static_cast<int>(k); break; }
    if (key < 0 || !s.keyed()) {
        errors().report(Msg::InsertFailed, args(nm, kNoAutoNumber));
        return false;
    }
    const KeyDesc& kd = layout_.keys[static_cast<std::size_t>(key)];
    const FieldDesc& f = layout_.fields[static_cast<std::size_t>(kd.components[0])];
    // Three attempts are made for each question to the user. Yes starts three more, any other
    // answer returns false, and the error shown is that of the last attempt.
    for (;;) {
        std::string e;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (s.readOnly) { e = sql::errorText(SQLITE_READONLY); continue; }
            if (s.onServer()) {
                if (serverReserve(key, e)) return true;
                continue;
            }
            WriteScope w(s);
            if (!w.open()) { e = w.err; continue; }
            int rc;
            // An empty table leaves this at 0, so the first number is 1; with 41 as the highest,
            // 42 is stored.
            std::int64_t top = 0;
            sqlite3_stmt* hi = s.stmt(Storage::highestId(key), [&] { return s.q.highest(key); }, rc);
            if (!hi) { e = sql::errorText(s.db, rc); continue; }
            {
                sql::Use use(hi);
                rc = sqlite3_step(hi);
                if (rc == SQLITE_ROW) top = sqlite3_column_int64(hi, 0);
                else if (rc != SQLITE_DONE) { e = sql::errorText(s.db, rc); continue; }
            }
            // The field holds 32 bits, so after 2147483647 there is no next number and the file
            // counts as full.
            if (top >= INT32_MAX) { e = sql::errorText(SQLITE_FULL); continue; }
            clear();
            setInt(buffer_, f, top + 1);
            sqlite3_stmt* st = s.stmt(Storage::Insert, [&] { return s.q.insert(); }, rc);
            if (!st) { e = sql::errorText(s.db, rc); continue; }
            {
                sql::Use use(st);
                bindRecord(st, layout_, buffer_, s.scratch);
                rc = sqlite3_step(st);
            }
            if (rc != SQLITE_DONE) { e = sql::errorText(s.db, rc); continue; }
            std::int64_t row = sqlite3_last_insert_rowid(s.db);
            if (!w.commit()) { e = w.err; continue; }
            reservedRow_ = row_ = row;
            rev_ = 1;
            return true;
        }
        if (errors().report(Msg::AutoIncrement, keyArgs(nm, kd.written, e)) != Button::Yes) return false;
    }
}

// The reservation is tested first because usable() reports an error on a file that is not open.
void FileInstance::releaseReserved() {
    if (reservedRow_ == 0 || !usable()) return;
    dropReserved();
}

// physicalClose calls this once the open count is already 0, so it looks at storage_ directly:
// usable() would report an error then.
void FileInstance::dropReserved() {
    std::int64_t row = reservedRow_;
    reservedRow_ = 0;
    if (row == 0) return;
    // With row_ at 0 a later reread reports the record as gone instead of searching for it.
    if (row_ == row) row_ = rev_ = 0;
    if (!storage_ || !storage_->keyed() || storage_->readOnly) return;
    Storage& s = *storage_;
    if (s.onServer()) {
        serverDropReserved(row);
        return;
    }
    WriteScope w(s);
    if (!w.open()) return;
    int rc;
    if (sqlite3_stmt* st = s.stmt(Storage::Delete, [&] { return s.q.deleteRow(); }, rc)) {
        sql::Use use(st);
        sqlite3_bind_int64(st, 1, row);
        // The delete is committed only when it ran to its end; otherwise the empty record stays in
        // the file and nothing is reported.
        if (sqlite3_step(st) == SQLITE_DONE) w.commit();
    }
}

} // namespace tolvera
