// Transactions and snapshots on the office server: each holds a connection
// of its own from its start to its end. A snapshot is one read-only
// REPEATABLE READ transaction, its state taken when it starts.
#if TOLVERA_HAS_SERVER
#include <map>
#include <mutex>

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

// The open snapshots, by station and server.
struct Snapshots {
    std::mutex m;
    std::map<std::pair<const StationBase*, std::string>, std::weak_ptr<SharedSnapshot>> open;
};
Snapshots& snapshots() {
    static Snapshots s;
    return s;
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
    ServerFile& f = *s.server;
    const auto key = std::make_pair(static_cast<const StationBase*>(&station_), f.src.server + '\x1f' + f.src.schema);
    Snapshots& all = snapshots();
    std::lock_guard g(all.m);
    std::shared_ptr<SharedSnapshot> shared = all.open[key].lock();
    if (!shared) {
        std::string e;
        // The first statement takes the state; take it now.
        if (!hold(f, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SELECT 1", e)) {
            all.open.erase(key);
            errors().report(Msg::RetrievalFailed, args(name(), e));
            return false;
        }
        shared = std::make_shared<SharedSnapshot>();
        shared->conn = std::move(f.held);
        shared->src = f.src;
        all.open[key] = shared;
        for (auto it = all.open.begin(); it != all.open.end();) it = it->second.expired() ? all.open.erase(it) : std::next(it);
    }
    f.snapshot = std::move(shared);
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
    std::lock_guard g(snapshots().m);
    f.snapshot.reset(); // the last file of the station to end its walk ends the snapshot
}

} // namespace tolvera
#endif
