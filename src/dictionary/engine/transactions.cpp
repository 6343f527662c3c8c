// Transactions: the scope of a single write, and the Transaction that joins
// many writes (an import, a batch of changes) into one.
#include "dictionary/engine/file_state.h"

namespace tolvera {

namespace engine {

WriteScope::WriteScope(Storage& s) : s_(s), joined_(s.explicitTx) {
    if (joined_) {
        // An I/O or memory error makes SQLite undo the whole transaction;
        // a write after it would be stored on its own.
        open_ = !sqlite3_get_autocommit(s.db);
        if (!open_) {
            rc = SQLITE_ABORT;
            err = kTransactionUndone;
        }
        return;
    }
    if (s.snapshotTx) {
        // A write would turn the snapshot's read into a write of its own.
        rc = SQLITE_MISUSE;
        err = kSnapshotOpen;
        return;
    }
    sqlite3_busy_timeout(s.db, kTransactionWaitMs);
    rc = sql::exec(s.db, "BEGIN IMMEDIATE");
    open_ = rc == SQLITE_OK;
    if (!open_) err = sql::errorText(s.db, rc);
    sqlite3_busy_timeout(s.db, kLockRecoveryMs);
}

bool WriteScope::commit() {
    if (joined_) {
        open_ = false;
        return true;
    }
    rc = sql::exec(s_.db, "COMMIT");
    if (rc != SQLITE_OK) {
        err = sql::errorText(s_.db, rc);
        rollback();
        return false;
    }
    open_ = false;
    return true;
}

void WriteScope::rollback() {
    if (!open_) return;
    open_ = false;
    if (!joined_) sql::exec(s_.db, "ROLLBACK");
}

} // namespace engine

using namespace engine;

bool FileInstance::beginTransaction() {
    if (!usable()) return false;
    Storage& s = *storage_;
    std::string e;
    if (!s.keyed()) e = kNotKeyed;
    else if (s.explicitTx) e = kTransactionOpen;
    else if (s.snapshotTx) e = kSnapshotOpen;
    else if (s.readOnly) e = sql::errorText(SQLITE_READONLY);
    else if (s.onServer()) return serverBeginTransaction();
    else {
        sqlite3_busy_timeout(s.db, kTransactionWaitMs);
        int rc = sql::exec(s.db, "BEGIN IMMEDIATE");
        if (rc != SQLITE_OK) e = sql::errorText(s.db, rc);
        sqlite3_busy_timeout(s.db, kLockRecoveryMs);
        if (rc == SQLITE_OK) {
            s.explicitTx = true;
            return true;
        }
    }
    errors().report(Msg::TransactionCancelled, args(name(), e));
    return false;
}

bool FileInstance::deferKeys() {
    // On the server the keys stay (dropping them would lock every reader
    // out until the commit); the fill goes in COPY batches instead.
    if (storage_ && storage_->explicitTx && storage_->onServer()) return serverDeferKeys();
    if (!storage_ || !storage_->explicitTx || !storage_->db) return false;
    Storage& s = *storage_;
    if (!s.deferred.empty()) return true;
    std::vector<std::pair<std::string, std::string>> all = s.q.createIndexes();
    for (auto& own : s.q.createOwnIndexes()) all.push_back(std::move(own));
    const int pk = layout_.primaryKey();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (static_cast<int>(i) == pk) continue;
        if (sql::exec(s.db, ("DROP INDEX IF EXISTS " + sql::quoted(all[i].first)).c_str()) != SQLITE_OK) {
            // Built again at the commit, as far as they went.
            return false;
        }
        s.deferred.push_back(all[i]);
    }
    // The fill writes the table's pages in order and the primary key's at
    // a few places: a larger cache made it no faster, and only let the
    // import's memory grow with the file.
    if (!s.deferred.empty()) sql::exec(s.db, kSortCache);
    return true;
}

bool FileInstance::commitTransaction() {
    if (!storage_ || !storage_->explicitTx) return false;
    Storage& s = *storage_;
    if (s.onServer()) return serverCommitTransaction();
    if (sqlite3_get_autocommit(s.db)) { // undone already by SQLite after an error
        rollbackTransaction();
        errors().report(Msg::UpdateFailed, args(name(), kTransactionUndone));
        return false;
    }
    if (!s.deferred.empty()) {
        // The sort of a key takes as much memory as the page cache may; a
        // smaller share of it sorts in a few more passes.
        sql::exec(s.db, kSortCache);
        for (const auto& [index, ddl] : s.deferred) {
            if (int rc = sql::exec(s.db, ddl.c_str()); rc != SQLITE_OK) {
                std::string e = sql::errorText(s.db, rc);
                rollbackTransaction();
                sql::exec(s.db, kNormalCache);
                errors().report(Msg::UpdateFailed, args(name(), e));
                return false;
            }
        }
        sql::exec(s.db, kNormalCache);
        s.deferred.clear();
    }
    int rc = sql::exec(s.db, "COMMIT");
    if (rc == SQLITE_OK) {
        s.explicitTx = false;
        return true;
    }
    std::string e = sql::errorText(s.db, rc);
    rollbackTransaction();
    errors().report(Msg::UpdateFailed, args(name(), e));
    return false;
}

void FileInstance::rollbackTransaction() {
    if (!storage_ || !storage_->explicitTx) return;
    if (storage_->onServer()) {
        serverRollbackTransaction();
        return;
    }
    if (!storage_->deferred.empty()) {
        storage_->deferred.clear(); // the rollback brings them back
        sql::exec(storage_->db, kNormalCache);
    }
    sql::exec(storage_->db, "ROLLBACK");
    storage_->explicitTx = false;
    reservedRow_ = 0;
    cursor_->settle(layout_.structSize);
}

bool FileInstance::inTransaction() const { return storage_ && storage_->explicitTx; }

Transaction::Transaction(FileInstance& f) : f_(f) { active_ = f.beginTransaction(); }

Transaction::~Transaction() {
    if (active_) f_.rollbackTransaction();
}

bool Transaction::commit() {
    if (!active_) return false;
    active_ = false;
    return f_.commitTransaction();
}

} // namespace tolvera
