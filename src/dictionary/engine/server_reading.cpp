// Reading on the office server: a fetch by key, a walk in key order read in
// batches from its anchor (one query each, the rest of the order compared
// as one row, which the server seeks in the key's index), rereading by row
// and counting. Every value read is checked as the data folder's are.
#if TOLVERA_HAS_SERVER
#include <algorithm>

#include "dictionary/engine/file_state.h"

namespace tolvera {

using namespace engine;

namespace {

// Inside a snapshot a walk usually goes to its end (an e-book's month, a
// book's period): batches as large as a month, so that it is one query.
constexpr std::size_t kSnapshotBatch = 4096;
constexpr std::size_t kMaxSnapshotBatch = 4096;

Msg failure(const PGresult* r) { return pg::lockTimeout(r) ? Msg::RecordHeld : Msg::RetrievalFailed; }

} // namespace

// A read inside a fill sees what the fill has added.
bool FileInstance::serverFlushForRead() {
    ServerFile& f = *storage_->server;
    std::string why;
    if (!f.bulk || f.copyRows.empty() || serverFlush(why)) return true;
    errors().report(Msg::RetrievalFailed, args(name(), why));
    return false;
}

bool FileInstance::serverFetch(int key, const std::vector<int>* fields) {
    Storage& s = *storage_;
    ServerFile& f = *s.server;
    const KeyDesc& k = layout_.order(key);
    const int n = static_cast<int>(k.components.size());
    key_ = key;
    if (!serverFlushForRead()) {
        readFailed_ = true;
        return false;
    }
    f.params.clear();
    for (int i = 0; i < n; ++i) addField(f.params, buffer_, layout_.fields[static_cast<std::size_t>(k.components[static_cast<std::size_t>(i)])], f.scratch);
    f.params.add(std::int64_t{1});
    // A fetch of a few fields reads and checks only them (and the keys').
    std::vector<int> read, blank;
    if (fields) fieldsToRead(layout_, key, *fields, read, blank);
    ServerUse use(f);
    if (!use) {
        readFailed_ = true;
        errors().report(Msg::RetrievalFailed, args(name(), use.err));
        return false;
    }
    pg::Result r = use->run(f.q.walk(key, n, n, false, "", false, -1, fields ? &read : nullptr), f.params);
    if (!pg::succeeded(r.get())) {
        readFailed_ = true;
        errors().report(failure(r.get()), args(name(), pg::errorText(r.get(), *use)));
        return false;
    }
    if (pq::PQntuples(r.get()) == 0) {
        setFrom(key, -1); // next() goes on from where the value would be
        return false;
    }
    s.record.resize(layout_.structSize);
    if (fields) layout_.clear(s.record.data()); // the fields not read are blank
    std::int64_t row, rev;
    std::string why;
    if (!readServerRow(r.get(), 0, layout_, s.record.data(), row, rev, why, fields ? &read : nullptr)) {
        setFrom(key, -1);
        readFailed_ = true;
        errors().report(Msg::RetrievalFailed, args(name(), why));
        return false;
    }
    std::memcpy(buffer_, s.record.data(), layout_.structSize);
    row_ = row;
    rev_ = rev;
    anchorAtBuffer();
    return true;
}

bool FileInstance::serverFill(int dir) {
    Storage& s = *storage_;
    ServerFile& f = *s.server;
    auto& c = *cursor_;
    const std::size_t size = layout_.structSize;
    const bool ended = s.snapshotTx && c.serverEnded && c.dir == dir && c.misfit.empty();
    c.settle(size);
    if (ended) {
        // The end, as the last batch found it: no query to learn it again.
        c.dir = dir;
        c.pos = c.n = 0;
        return true;
    }
    c.serverEnded = false;
    c.misfit.clear();
    c.ranged = c.rangeEnded = false; // the server selects a range by itself
    if (!serverFlushForRead()) return false;
    const bool fwd = dir > 0;
    const KeyDesc& k = layout_.order(key_);
    const int n = static_cast<int>(k.components.size());
    const bool unique = key_ < static_cast<int>(layout_.keys.size()) && k.primary;

    int equal = std::max(c.within, 0), compared = equal;
    bool withRow = false;
    const char* op = "";
    switch (c.anchor) {
    case Cursor::Anchor::Start: equal = compared = 0; break;
    case Cursor::Anchor::From:
        compared = c.components;
        op = fwd ? ">=" : "<=";
        break;
    case Cursor::Anchor::After:
        compared = n;
        withRow = !unique;
        op = fwd ? ">" : "<";
        break;
    case Cursor::Anchor::AtOrAfter:
        compared = n;
        withRow = !unique;
        op = fwd ? ">=" : "<";
        break;
    }
    equal = std::min(equal, compared);
    if (s.snapshotTx) c.batch = std::clamp(c.batch, kSnapshotBatch, kMaxSnapshotBatch);
    const std::size_t want = c.batch;

    f.params.clear();
    const void* anchor = c.rec.data();
    for (int i = 0; i < compared; ++i) addField(f.params, anchor, layout_.fields[static_cast<std::size_t>(k.components[static_cast<std::size_t>(i)])], f.scratch);
    if (withRow && *op) f.params.add(c.row);
    if (c.rangeField >= 0) {
        const auto [least, greatest] = fieldBounds(layout_.fields[static_cast<std::size_t>(c.rangeField)]);
        f.params.add(c.low);
        f.params.add(c.high);
        f.params.add(least);
        f.params.add(greatest);
    }
    f.params.add(static_cast<std::int64_t>(want));

    // Inside a snapshot: only the fields asked for (readOnlyFields), and
    // the joined file's record with each (joinOn).
    const bool inSnapshot = s.snapshotTx;
    std::vector<int> columns;
    const bool few = inSnapshot && s.only;
    if (few) {
        std::vector<int> wanted = *s.only, blank;
        if (c.rangeField >= 0) wanted.push_back(c.rangeField); // a misfit in it must be read to be reported
        fieldsToRead(layout_, key_, wanted, columns, blank);
    }
    const pg::ServerSql::Join* join = inSnapshot && f.join ? &*f.join : nullptr;
    f.batchJoined = join != nullptr;

    ServerUse use(f);
    if (!use) {
        errors().report(Msg::RetrievalFailed, args(name(), use.err));
        return false;
    }
    pg::Result r = use->run(f.q.walk(key_, equal, compared, withRow, op, !fwd, c.rangeField, few ? &columns : nullptr, join), f.params);
    if (!pg::succeeded(r.get())) {
        errors().report(failure(r.get()), args(name(), pg::errorText(r.get(), *use)));
        return false;
    }
    const std::size_t got = static_cast<std::size_t>(pq::PQntuples(r.get()));
    if (c.images.size() < got * size) c.images.resize(got * size);
    if (c.rows.size() < got) { c.rows.resize(got); c.revs.resize(got); }
    const int joinAt = static_cast<int>(few ? columns.size() : layout_.fields.size()) + 2;
    const std::size_t otherSize = join ? join->other->structSize : 0;
    if (join) {
        f.joinImages.resize(got * otherSize);
        f.joinRows.resize(got);
        f.joinRevs.resize(got);
        f.joinState.assign(got, 0);
        f.joinWhy.resize(got);
    }
    std::size_t taken = 0;
    for (; taken < got; ++taken) {
        void* rec = c.images.data() + taken * size;
        if (few) std::memcpy(rec, s.blankRecord.data(), size);
        if (!readServerRow(r.get(), static_cast<int>(taken), layout_, rec, c.rows[taken], c.revs[taken], c.misfit, few ? &columns : nullptr))
            break;
        if (join && !pq::PQgetisnull(r.get(), static_cast<int>(taken), joinAt + static_cast<int>(join->fields.size()))) {
            void* other = f.joinImages.data() + taken * otherSize;
            join->other->clear(other);
            f.joinState[taken] = readServerRow(r.get(), static_cast<int>(taken), *join->other, other, f.joinRows[taken], f.joinRevs[taken],
                                               f.joinWhy[taken], &join->fields, joinAt)
                                     ? 1
                                     : -2;
        }
    }
    // On a misfit the records before it are handed out; the next fill
    // starts at it again and reports it.
    c.dir = dir;
    c.n = taken;
    c.pos = 0;
    c.serverEnded = inSnapshot && c.misfit.empty() && got < want;
    if (c.misfit.empty()) c.batch = std::min(c.batch * 4, inSnapshot ? kMaxSnapshotBatch : kMaxBatch);
    return true;
}

bool FileInstance::serverJoinOn(FileInstance& other, int otherKey, const std::vector<int>& link, const std::vector<int>& fields) {
    Storage& s = *storage_;
    if (&other == this || s.explicitTx || s.snapshotTx || !other.usable() || !other.storage_->onServer() ||
        other.layout_.storage != StorageKind::Keyed || otherKey < 0 || otherKey >= other.layout_.orders() ||
        link.size() != other.layout_.order(otherKey).components.size())
        return false;
    const DataSource& mine = s.server->src;
    const DataSource& theirs = other.storage_->server->src;
    if (mine.server != theirs.server || mine.schema != theirs.schema) return false;
    pg::ServerSql::Join j;
    j.other = &other.layout_;
    j.key = otherKey;
    j.link = link;
    fieldsToRead(other.layout_, otherKey, fields, j.fields, s.server->joinBlank);
    s.server->join = std::move(j);
    s.server->joinOther = &other;
    return true;
}

void FileInstance::serverJoined() {
    ServerFile& f = *storage_->server;
    const auto& c = *cursor_;
    joined_ = -1;
    if (!f.join || !f.joinOther || c.pos == 0 || c.pos > f.joinState.size()) return;
    const std::size_t i = c.pos - 1;
    FileInstance& other = *f.joinOther;
    switch (f.joinState[i]) {
    case 0: joined_ = 0; return;
    case -2:
        joined_ = -2;
        errors().report(Msg::RetrievalFailed, args(other.name(), f.joinWhy[i]));
        return;
    default: break;
    }
    // As fetchFields leaves it: the fields read, the others blank.
    const void* r = f.joinImages.data() + i * other.layout_.structSize;
    for (int fi : f.join->fields) copyField(other.buffer_, r, other.layout_.fields[static_cast<std::size_t>(fi)]);
    blankFields(other.buffer_, other.layout_, f.joinBlank);
    other.row_ = f.joinRows[i];
    other.rev_ = f.joinRevs[i];
    other.key_ = f.join->key;
    other.anchorAtBuffer();
    joined_ = 1;
}

bool FileInstance::serverReread() {
    Storage& s = *storage_;
    ServerFile& f = *s.server;
    if (row_ == 0) {
        errors().report(Msg::RetrievalChanged, args(name(), kRecordGone));
        return false;
    }
    ServerUse use(f);
    if (!use) {
        errors().report(Msg::RetrievalFailed, args(name(), use.err));
        return false;
    }
    f.params.clear();
    f.params.add(row_);
    pg::Result r = use->run(f.q.byRow(), f.params);
    if (!pg::succeeded(r.get())) {
        errors().report(failure(r.get()), args(name(), pg::errorText(r.get(), *use)));
        return false;
    }
    if (pq::PQntuples(r.get()) == 0) {
        errors().report(Msg::RetrievalChanged, args(name(), kRecordGone));
        return false;
    }
    s.record.resize(layout_.structSize);
    std::int64_t row, rev;
    std::string why;
    if (!readServerRow(r.get(), 0, layout_, s.record.data(), row, rev, why)) {
        errors().report(Msg::RetrievalFailed, args(name(), why));
        return false;
    }
    std::memcpy(buffer_, s.record.data(), layout_.structSize);
    row_ = row;
    rev_ = rev;
    return true;
}

std::int64_t FileInstance::serverRecords() {
    ServerFile& f = *storage_->server;
    if (!serverFlushForRead()) return 0;
    ServerUse use(f);
    if (!use) {
        errors().report(Msg::RetrievalFailed, args(name(), use.err));
        return 0;
    }
    f.params.clear();
    pg::Result r = use->run(f.q.count(), f.params);
    if (!pg::succeeded(r.get()) || pq::PQntuples(r.get()) != 1) {
        errors().report(failure(r.get()), args(name(), pg::errorText(r.get(), *use)));
        return 0;
    }
    return std::strtoll(pq::PQgetvalue(r.get(), 0, 0), nullptr, 10);
}

} // namespace tolvera
#endif
