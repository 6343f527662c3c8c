// Transactions and snapshots on the office server: each holds a connection
// of its own from its start to its end. A snapshot is one read-only
// REPEATABLE READ transaction, its state taken when it starts.
#if TOLVERA_HAS_SERVER
#include "dictionary/engine/file_state.h"

namespace tolvera {

using namespace engine;

namespace {

// Takes a connection for the file to hold and starts `begin` on it.
bool hold(ServerFile& f, const std::string& begin, std::string& err) {
    std::unique_ptr<pg::Connection> c = pg::connect(f.src, err);
    if (!c) return false;
    pg::Result r = c->exec(begin);
    if (!pg::succeeded(r.get()) || c->idle()) {
        err = pg::errorText(r.get(), *c);
        c->exec("ROLLBACK");
        pg::giveBack(f.src, std::move(c));
        return false;
    }
    f.held = std::move(c);
    return true;
}

} // namespace

bool FileInstance::serverBeginTransaction() {
    Storage& s = *storage_;
    std::string e;
    if (!hold(*s.server, "BEGIN", e)) {
        errors().report(Msg::TransactionCancelled, args(name(), e));
        return false;
    }
    s.explicitTx = true;
    return true;
}

bool FileInstance::serverCommitTransaction() {
    Storage& s = *storage_;
    ServerFile& f = *s.server;
    std::string e;
    if (!f.held || f.held->failedTransaction()) {
        e = kTransactionUndone;
    } else if (!serverFlush(e)) {
        // e says why
    } else {
        pg::Result r = f.held->exec("COMMIT");
        if (pg::succeeded(r.get()) && f.held->idle()) {
            s.explicitTx = false;
            f.bulk = false;
            f.bulkKeys.clear();
            if (s.snapshots == 0) f.letGo();
            return true;
        }
        e = pg::errorText(r.get(), *f.held);
    }
    serverRollbackTransaction();
    errors().report(Msg::UpdateFailed, args(name(), e));
    return false;
}

void FileInstance::serverRollbackTransaction() {
    Storage& s = *storage_;
    ServerFile& f = *s.server;
    if (f.held) f.held->exec("ROLLBACK");
    s.explicitTx = false;
    f.bulk = false;
    f.bulkKeys.clear();
    f.copyRows.clear();
    // A snapshot opened inside the Transaction read its state: it ends too.
    s.snapshots = 0;
    f.letGo();
    reservedRow_ = 0;
    cursor_->settle(layout_.structSize);
}

bool FileInstance::serverBeginSnapshot() {
    Storage& s = *storage_;
    if (s.snapshots > 0 || s.explicitTx) {
        // Inside another snapshot or a Transaction, which holds its state already.
        ++s.snapshots;
        return true;
    }
    std::string e;
    // The first statement takes the state; take it now.
    if (!hold(*s.server, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SELECT 1", e)) {
        errors().report(Msg::RetrievalFailed, args(name(), e));
        return false;
    }
    s.snapshots = 1;
    s.snapshotTx = true;
    return true;
}

void FileInstance::serverEndSnapshot() {
    Storage& s = *storage_;
    if (--s.snapshots > 0 || !s.snapshotTx) return;
    s.snapshotTx = false;
    cursor_->letGo();
    ServerFile& f = *s.server;
    if (f.held) f.held->exec("COMMIT");
    f.letGo();
}

} // namespace tolvera
#endif
