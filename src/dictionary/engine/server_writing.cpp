// Writing on the office server: insert (completing a reserved number),
// update against the revision read, delete, and the numbering that reserves
// the next number under an advisory lock. Outside a Transaction each write
// is one statement, which the server keeps whole or not at all; inside one,
// a write that may fail runs under a savepoint, as a failed statement would
// otherwise undo the whole Transaction.
#if TOLVERA_HAS_SERVER
#include <cstdint>

#include "dictionary/engine/file_state.h"

namespace tolvera {

using namespace engine;

namespace {

// A statement of a Transaction that may fail without ending it.
class Savepoint {
public:
    Savepoint(pg::Connection& c, bool wanted) : c_(c), on_(wanted) {
        if (on_) on_ = pg::succeeded(c_.exec("SAVEPOINT w").get());
    }
    void done(bool ok) {
        if (!on_) return;
        c_.exec(ok ? "RELEASE SAVEPOINT w" : "ROLLBACK TO SAVEPOINT w");
        on_ = false;
    }
    ~Savepoint() { done(false); }

private:
    pg::Connection& c_;
    bool on_;
};

void addRecord(ServerFile& f, const Layout& l, const void* rec) {
    f.params.clear();
    for (const auto& fd : l.fields) addField(f.params, rec, fd, f.scratch);
}

// The first unique key another record than `exceptRow` shares with `rec`; -1 none.
int duplicateOf(ServerFile& f, pg::Connection& c, const Layout& l, const void* rec, std::int64_t exceptRow) {
    for (std::size_t k = 0; k < l.keys.size(); ++k) {
        if (!l.keys[k].primary) continue;
        f.params.clear();
        for (int comp : l.keys[k].components) addField(f.params, rec, l.fields[static_cast<std::size_t>(comp)], f.scratch);
        f.params.add(exceptRow);
        pg::Result r = c.run(f.q.duplicate(static_cast<int>(k)), f.params);
        if (pg::succeeded(r.get()) && pq::PQntuples(r.get()) > 0) return static_cast<int>(k);
    }
    return -1;
}

std::int64_t number(const PGresult* r) { return std::strtoll(pq::PQgetvalue(r, 0, 0), nullptr, 10); }

std::int64_t changes(const PGresult* r) { return std::strtoll(pq::PQcmdTuples(const_cast<PGresult*>(r)), nullptr, 10); }

// Why a write can't begin on the file ("" when it can).
std::string notWritable(const Storage& s, pg::Connection& c) {
    if (s.snapshotTx) return kSnapshotOpen;
    if (s.explicitTx && (!c.ok() || c.failedTransaction())) return kTransactionUndone;
    return {};
}

} // namespace

namespace {

// A record's values of a unique key as its order compares them (a text by
// its weights: "ABC" and "abc" are one key).
std::string keyImage(const Layout& l, const KeyDesc& k, const void* rec) {
    std::string s;
    for (int c : k.components) {
        const FieldDesc& f = l.fields[static_cast<std::size_t>(c)];
        if (isText(f)) {
            for (unsigned char ch : getText(rec, f)) {
                const std::uint16_t w = bosnianWeight(ch);
                s += static_cast<char>(w >> 8);
                s += static_cast<char>(w & 0xff);
            }
            s += '\0';
        } else {
            const std::int64_t v = getInt(rec, f);
            s.append(reinterpret_cast<const char*>(&v), sizeof v);
        }
    }
    return s;
}

// One record as a line of COPY's text form.
void copyLine(std::string& out, const Layout& l, const void* rec, std::string& scratch) {
    for (std::size_t i = 0; i < l.fields.size(); ++i) {
        const FieldDesc& f = l.fields[i];
        if (i) out += '\t';
        if (!isText(f)) {
            out += std::to_string(getInt(rec, f));
            continue;
        }
        scratch.clear();
        appendUtf8(scratch, getText(rec, f));
        for (char c : scratch) {
            switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
            }
        }
    }
    out += '\n';
}

constexpr std::size_t kCopyBatch = 1 << 20;

} // namespace

bool FileInstance::serverDeferKeys() {
    Storage& s = *storage_;
    ServerFile& f = *s.server;
    if (f.bulk) return true;
    if (!f.held || f.held->failedTransaction()) return false;
    // Other stations may read on; a writer waits for the commit, as the
    // data folder's writers wait for an import.
    pg::Result r = f.held->exec("LOCK TABLE " + f.q.table() + " IN SHARE ROW EXCLUSIVE MODE; SELECT 1 FROM " + f.q.table() + " LIMIT 1");
    if (!pg::succeeded(r.get())) return false;
    if (pq::PQntuples(r.get()) != 0) return true; // records there already: they go in one by one, keys and all
    f.bulk = true;
    f.bulkKeys.assign(layout_.keys.size(), {});
    f.copyRows.clear();
    return true;
}

bool FileInstance::serverFlush(std::string& why) {
    ServerFile& f = *storage_->server;
    if (!f.bulk || f.copyRows.empty()) return true;
    pg::Connection& c = *f.held;
    std::string cols;
    for (const auto& fd : layout_.fields) cols += (cols.empty() ? "" : ", ") + pg::quoted(fd.name);
    pg::Result r = c.exec("COPY " + f.q.table() + " (" + cols + ") FROM STDIN");
    bool ok = pq::PQresultStatus(r.get()) == PGRES_COPY_IN;
    if (ok) ok = pq::PQputCopyData(c.get(), f.copyRows.data(), static_cast<int>(f.copyRows.size())) == 1;
    if (ok || pq::PQresultStatus(r.get()) == PGRES_COPY_IN) pq::PQputCopyEnd(c.get(), ok ? nullptr : "the records could not be sent");
    pg::Result end(pq::PQgetResult(c.get()));
    while (pg::Result more{pq::PQgetResult(c.get())}) {}
    f.copyRows.clear();
    if (ok && pg::succeeded(end.get())) return true;
    why = pg::errorText(end ? end.get() : r.get(), c);
    return false;
}

bool FileInstance::serverInsert(int* duplicateKey) {
    Storage& s = *storage_;
    ServerFile& f = *s.server;
    const std::string nm = name();
    if (f.bulk && reservedRow_ == 0) {
        // Each unique key's values once: looked up, then kept when none is taken.
        std::vector<std::pair<std::size_t, std::unordered_set<std::string>::iterator>> added;
        for (std::size_t k = 0; k < layout_.keys.size(); ++k) {
            if (!layout_.keys[k].primary) continue;
            auto [it, fresh] = f.bulkKeys[k].insert(keyImage(layout_, layout_.keys[k], buffer_));
            if (fresh) {
                added.emplace_back(k, it);
                continue;
            }
            for (auto& [key, at] : added) f.bulkKeys[key].erase(at); // this record is not added
            refuseInsert(layout_, nm, static_cast<int>(k), duplicateKey, {});
            return false;
        }
        copyLine(f.copyRows, layout_, buffer_, f.scratch);
        std::string why;
        if (f.copyRows.size() >= kCopyBatch && !serverFlush(why)) {
            errors().report(Msg::InsertFailed, args(nm, why));
            return false;
        }
        row_ = rev_ = 0; // numbered by the server when the batch goes
        return true;
    }
    ServerUse use(f);
    if (!use) {
        errors().report(Msg::InsertFailed, args(nm, use.err));
        return false;
    }
    if (std::string e = notWritable(s, *use); !e.empty()) {
        errors().report(Msg::InsertFailed, args(nm, e));
        return false;
    }
    std::int64_t row = 0, rev = 1;
    bool done = false;
    if (reservedRow_ != 0) {
        // Complete the record added when the insert began.
        addRecord(f, layout_, buffer_);
        f.params.add(reservedRow_);
        Savepoint sp(*use, s.explicitTx);
        pg::Result r = use->run(f.q.overwrite(), f.params);
        if (!pg::succeeded(r.get())) {
            const bool dupState = pg::uniqueViolation(r.get());
            const std::string e = pg::errorText(r.get(), *use);
            sp.done(false);
            refuseInsert(layout_, nm, dupState ? duplicateOf(f, *use, layout_, buffer_, reservedRow_) : -1, duplicateKey, e);
            return false;
        }
        sp.done(true);
        if (pq::PQntuples(r.get()) == 1) {
            done = true;
            row = reservedRow_;
            rev = number(r.get());
        }
    }
    if (!done) {
        // No reservation, or it is gone (another station deleted it): add
        // the record. A duplicate adds nothing and says so by no row.
        addRecord(f, layout_, buffer_);
        pg::Result r = use->run(f.q.insert(), f.params);
        if (!pg::succeeded(r.get())) {
            errors().report(Msg::InsertFailed, args(nm, pg::errorText(r.get(), *use)));
            return false;
        }
        if (pq::PQntuples(r.get()) == 0) {
            refuseInsert(layout_, nm, duplicateOf(f, *use, layout_, buffer_, 0), duplicateKey,
                         "another station added and removed a record of the same key meanwhile (23505)");
            return false;
        }
        row = number(r.get());
    }
    reservedRow_ = 0;
    row_ = row;
    rev_ = rev;
    if (key_ >= 0) anchorAtBuffer();
    return true;
}

bool FileInstance::serverUpdate() {
    Storage& s = *storage_;
    ServerFile& f = *s.server;
    const std::string nm = name();
    ServerUse use(f);
    if (!use) {
        errors().report(Msg::TransactionCancelled, args(nm, use.err));
        return false;
    }
    if (std::string e = notWritable(s, *use); !e.empty()) {
        errors().report(Msg::TransactionCancelled, args(nm, e));
        return false;
    }
    addRecord(f, layout_, buffer_);
    f.params.add(row_);
    f.params.add(rev_);
    Savepoint sp(*use, s.explicitTx);
    pg::Result r = use->run(f.q.update(), f.params);
    if (!pg::succeeded(r.get())) {
        const bool dupState = pg::uniqueViolation(r.get()), held = pg::lockTimeout(r.get());
        const std::string e = pg::errorText(r.get(), *use);
        sp.done(false);
        const int dup = dupState ? duplicateOf(f, *use, layout_, buffer_, row_) : -1;
        if (dup >= 0) errors().report(Msg::DuplicateKey, keyArgs(nm, layout_.keys[static_cast<std::size_t>(dup)].written));
        else errors().report(held ? Msg::TransactionCancelled : Msg::UpdateFailed, args(nm, e));
        return false;
    }
    sp.done(true);
    if (changes(r.get()) == 0) {
        // Changed (or deleted) by another station since it was read.
        errors().report(Msg::ChangedByOther, args(nm));
        return false;
    }
    ++rev_;
    if (key_ >= 0) anchorAtBuffer();
    return true;
}

std::string FileInstance::serverDelete() {
    Storage& s = *storage_;
    ServerFile& f = *s.server;
    ServerUse use(f);
    if (!use) return use.err;
    if (std::string e = notWritable(s, *use); !e.empty()) return e;
    f.params.clear();
    f.params.add(row_);
    Savepoint sp(*use, s.explicitTx);
    pg::Result r = use->run(f.q.deleteRow(), f.params);
    if (!pg::succeeded(r.get())) return pg::errorText(r.get(), *use);
    sp.done(true);
    if (changes(r.get()) == 0) return kRecordGone;
    if (key_ >= 0) {
        // Walk on from the deleted record's place.
        auto& c = *cursor_;
        if (c.pos > 0 && c.rows[c.pos - 1] == row_) c.settle(layout_.structSize);
        else anchorAtBuffer();
    }
    if (reservedRow_ == row_) reservedRow_ = 0;
    row_ = rev_ = 0;
    return {};
}

bool FileInstance::serverReserve(int key, std::string& why) {
    Storage& s = *storage_;
    ServerFile& f = *s.server;
    ServerUse use(f);
    if (!use) {
        why = use.err;
        return false;
    }
    if ((why = notWritable(s, *use)).empty() == false) return false;
    const bool own = !s.explicitTx;
    // The numbers of one file are handed out one station at a time: the
    // highest is read and the next added under one lock, so two stations
    // never take the same number and none is skipped.
    if (own && !pg::succeeded(use->exec("BEGIN").get())) {
        why = pg::errorText(nullptr, *use);
        return false;
    }
    auto fail = [&](const PGresult* r) {
        why = pg::errorText(r, *use);
        if (own) use->exec("ROLLBACK");
        return false;
    };
    f.params.clear();
    f.params.add(f.lockKey);
    pg::Result r = use->run("SELECT pg_advisory_xact_lock($1)", f.params);
    if (!pg::succeeded(r.get())) return fail(r.get());
    f.params.clear();
    r = use->run(f.q.highest(key), f.params);
    if (!pg::succeeded(r.get())) return fail(r.get());
    const std::int64_t top = pq::PQntuples(r.get()) ? number(r.get()) : 0;
    if (top >= INT32_MAX) {
        why = "the numbers of the key are used up (0)";
        if (own) use->exec("ROLLBACK");
        return false;
    }
    const KeyDesc& kd = layout_.keys[static_cast<std::size_t>(key)];
    clear();
    setInt(buffer_, layout_.fields[static_cast<std::size_t>(kd.components[0])], top + 1);
    addRecord(f, layout_, buffer_);
    r = use->run(f.q.insert(), f.params);
    if (!pg::succeeded(r.get())) return fail(r.get());
    if (pq::PQntuples(r.get()) == 0) {
        why = "the number was taken by another program meanwhile (23505)";
        if (own) use->exec("ROLLBACK");
        return false;
    }
    const std::int64_t row = number(r.get());
    if (own) {
        r = use->exec("COMMIT");
        if (!pg::succeeded(r.get()) || !use->idle()) return fail(r.get());
    }
    reservedRow_ = row_ = row;
    rev_ = 1;
    return true;
}

void FileInstance::serverDropReserved(std::int64_t row) {
    ServerFile& f = *storage_->server;
    ServerUse use(f);
    if (!use || !notWritable(*storage_, *use).empty()) return;
    f.params.clear();
    f.params.add(row);
    Savepoint sp(*use, storage_->explicitTx);
    if (pg::succeeded(use->run(f.q.deleteRow(), f.params).get())) sp.done(true);
}

} // namespace tolvera
#endif
