// Reading and positioning: fetching by key, walking a key order in batches
// read ahead, rereading the record last read, saving and restoring a place.
#include <algorithm>
#include <optional>

#include "dictionary/engine/file_state.h"
#include "dictionary/record_access.h"

namespace tolvera {

using namespace engine;

namespace {

// Several queries of one batch share one read transaction: one lock and one
// look at the journal instead of one per query.
class ReadScope {
public:
    // Nothing is begun when a transaction is already open on the connection. open_ then stays
    // false, and the destructor leaves that outer transaction to whoever began it.
    ReadScope(Storage& s, bool wanted) : s_(s) {
        if (!wanted || !sqlite3_get_autocommit(s.db)) return;
        int rc;
        if (sqlite3_stmt* b = s.stmt(Storage::Begin, [] { return std::string("BEGIN"); }, rc)) {
            // If BEGIN fails, the queries still run, each with a read transaction of its own.
            open_ = sqlite3_step(b) == SQLITE_DONE;
            sqlite3_reset(b);
        }
    }
    ~ReadScope() {
        if (!open_) return;
        int rc;
        if (sqlite3_stmt* c = s_.stmt(Storage::Commit, [] { return std::string("COMMIT"); }, rc)) {
            // A COMMIT that fails can leave the transaction open, so it is rolled back; otherwise
            // the connection would stay out of autocommit and joinOn would refuse it.
            if (sqlite3_step(c) != SQLITE_DONE) sql::exec(s_.db, "ROLLBACK");
            sqlite3_reset(c);
        }
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    Storage& s_;
    bool open_ = false;
};

// The statement's row into the record buffer, through a copy: a record
// refused half way leaves the buffer as it was.
bool readInto(Storage& s, const Layout& l, sqlite3_stmt* st, void* buffer, std::int64_t& row, std::int64_t& rev,
              std::string& why) {
    s.record.resize(l.structSize);
    std::int64_t r, v;
    if (!readRow(st, l, s.record.data(), r, v, why)) return false;
    std::memcpy(buffer, s.record.data(), l.structSize);
    // Row and revision change together with the buffer, so after a refusal all three still
    // describe the earlier record.
    row = r;
    rev = v;
    return true;
}

} // namespace

// The least and the greatest value a whole-number field or date holds.
std::pair<std::int64_t, std::int64_t> engine::fieldBounds(const FieldDesc& f) {
    switch (f.kind) {
    case FieldKind::Byte: return {0, 255};
    case FieldKind::Date: {
        // Worked out once and kept, since every selection and filtered query binds these bounds.
        static const std::int64_t last = Date::fromYmd(9999, 12, 31)->dayNumber();
        return {0, last};
    }
    default: return {INT32_MIN, INT32_MAX};
    }
}


// A key out of range is stored as -1, which makes the next step choose the primary key, or the
// first key if there is no primary one. The record buffer is not touched.
void FileInstance::set(int key) {
    if (key < 0 || key >= layout_.orders()) key = -1;
    key_ = key;
    cursor_->reset(Cursor::Anchor::Start);
}

// Places the walk at the first components of the key values now in the buffer. With a key of three
// components, -1 or 5 means all three, and 0 means the start of the order.
void FileInstance::setFrom(int key, int components) {
    if (key < 0 || key >= layout_.orders()) { set(-1); return; }
    key_ = key;
    const int n = static_cast<int>(layout_.order(key).components.size());
    if (components < 0 || components > n) components = n;
    auto& c = *cursor_;
    c.reset(components == 0 ? Cursor::Anchor::Start : Cursor::Anchor::From);
    c.components = components;
    auto* b = static_cast<const std::uint8_t*>(buffer_);
    // The record is copied, so the caller may change the buffer before the first next() without
    // moving the starting place.
    c.rec.assign(b, b + layout_.structSize);
}

// Limits a walk to records that share the leading components and whose field lies from low to
// high, both included. A text field or a field number out of range leaves the place setFrom made,
// with no range.
void FileInstance::setWithin(int key, int components, int field, std::int64_t low, std::int64_t high) {
    setFrom(key, components);
    if (key_ < 0 || field < 0 || field >= static_cast<int>(layout_.fields.size()) || isText(layout_.fields[static_cast<std::size_t>(field)]))
        return;
    auto& c = *cursor_;
    c.within = c.components;
    c.rangeField = field;
    c.low = low;
    c.high = high;
    const KeyDesc& k = layout_.order(key_);
    // The range can follow the order only if its field is the component right after the equal
    // ones. For a key of customer and date with one equal component, a range on date lets the walk
    // stop at the first date outside it; a range on another field has to be a filter in the query.
    c.ranged = c.within < static_cast<int>(k.components.size()) && k.components[static_cast<std::size_t>(c.within)] == field;
}

bool FileInstance::inRange(sqlite3_stmt* st) const {
    const auto& c = *cursor_;
    int col = c.rangeField;
    // When a few fields are read, the columns follow c.columns and not the layout. With columns 0,
    // 3 and 7, range field 7 is column 2. planFew puts the range field into that list, so the
    // search finds it.
    if (c.few) col = static_cast<int>(std::find(c.columns.begin(), c.columns.end(), c.rangeField) - c.columns.begin());
    sqlite3_value* v = sqlite3_column_value(st, col);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        const std::int64_t x = sqlite3_value_int64(v);
        return x >= c.low && x <= c.high;
    }
    case SQLITE_FLOAT: { // no value of the field: read, so that it is refused
        const double x = sqlite3_value_double(v);
        return x >= static_cast<double>(c.low) && x <= static_cast<double>(c.high);
    }
    default: return false; // a text sorts after every number: past the range
    }
}

// Called when a walk that follows the order has passed its range. It returns false in every case;
// readFailed_ is what separates a plain end from a record that could not be read.
bool FileInstance::endOfRange() {
    Storage& s = *storage_;
    auto& c = *cursor_;
    c.letGo();
    // A record of those values whose field holds no value of its kind sorts
    // outside every range: a walk of every record would meet it and stop.
    int rc;
    sqlite3_stmt* st = s.stmt(Storage::outsideId(key_, c.within, c.rangeField), [&] { return s.q.outside(key_, c.within, c.rangeField); }, rc);
    std::string e;
    if (st) {
        sql::Use use(st);
        int idx = bindKey(st, 1, layout_, key_, c.within, c.rec.data(), s.scratch);
        const auto [least, greatest] = fieldBounds(layout_.fields[static_cast<std::size_t>(c.rangeField)]);
        // The two bounds follow the key values, at the index bindKey returns.
        sqlite3_bind_int64(st, idx++, least);
        sqlite3_bind_int64(st, idx, greatest);
        rc = sqlite3_step(st);
        // No record with these key values lies outside what the field can hold, so this is an
        // ordinary end.
        if (rc == SQLITE_DONE) return false;
        if (rc == SQLITE_ROW) {
            s.record.resize(layout_.structSize);
            std::int64_t r, v;
            // The row is read into a scratch record to learn whether it is refused and why; the
            // caller's buffer keeps the last record of the walk.
            if (readRow(st, layout_, s.record.data(), r, v, e)) return false;
        } else {
            e = sql::errorText(s.db, rc);
        }
    } else {
        e = sql::errorText(s.db, rc);
    }
    readFailed_ = true;
    // The low byte is the primary result code. SQLITE_BUSY_SNAPSHOT, for example, is 517, and 517
    // & 0xff is 5, which is SQLITE_BUSY, so the extended forms count as a held record too.
    errors().report((rc & 0xff) == SQLITE_BUSY ? Msg::RecordHeld : Msg::RetrievalFailed, args(name(), e));
    return false;
}

// One field's value from one record into another.
void engine::copyField(void* dst, const void* src, const FieldDesc& f) {
    if (isText(f)) setText(dst, f, getText(src, f));
    else setInt(dst, f, getInt(src, f));
}

// The fields a read of a few leaves out, blank or 0.
void engine::blankFields(void* rec, const Layout& l, const std::vector<int>& blank) {
    for (int f : blank) {
        const FieldDesc& fd = l.fields[static_cast<std::size_t>(f)];
        if (isText(fd)) setText(rec, fd, {});
        else setInt(rec, fd, 0);
    }
}

// Splits the layout's fields between read and blank, each field going to exactly one of them. With
// five fields, field 3 asked for, key field 1 and primary key field 0, read becomes 0, 1, 3 and
// blank becomes 2, 4. Duplicates and field numbers out of range in the request do no harm.
void engine::fieldsToRead(const Layout& l, int key, const std::vector<int>& fields, std::vector<int>& read,
                          std::vector<int>& blank) {
    // The fields asked for, the key's and the primary key's (which a message
    // about a value names), in layout order.
    std::vector<bool> in(l.fields.size(), false);
    for (int f : fields)
        if (f >= 0 && f < static_cast<int>(in.size())) in[static_cast<std::size_t>(f)] = true;
    for (int c : l.order(key).components) in[static_cast<std::size_t>(c)] = true;
    if (int pk = l.primaryKey(); pk >= 0)
        for (int c : l.keys[static_cast<std::size_t>(pk)].components) in[static_cast<std::size_t>(c)] = true;
    read.clear();
    blank.clear();
    for (std::size_t i = 0; i < in.size(); ++i) (in[i] ? read : blank).push_back(static_cast<int>(i));
}

// Prepares a walk of this file to bring along the matching record of another, found through
// otherKey. The link needs one entry for each component of that key. A true result only sets the
// join up; joined() reads the other record later.
bool FileInstance::joinOn(FileInstance& other, int otherKey, const std::vector<int>& link, const std::vector<int>& fields) {
    joined_ = -1;
    if (usable() && storage_->onServer()) return serverJoinOn(other, otherKey, link, fields);
    // A local join is set up only while the connection has no transaction open, so it has to come
    // before a snapshot walk begins.
    if (!usable() || !storage_->db || !sqlite3_get_autocommit(storage_->db)) return false;
    if (&other == this || !other.usable() || !other.storage_->db || other.layout_.storage != StorageKind::Keyed ||
        otherKey < 0 || otherKey >= other.layout_.orders() ||
        link.size() != other.layout_.order(otherKey).components.size())
        return false;
    Storage& s = *storage_;
    const std::string path = other.path().string();
    // One other file is attached at a time, under the name j. A second join to the same path uses
    // the attachment already there.
    if (s.attached != path) {
        if (!s.attached.empty()) sql::exec(s.db, "DETACH DATABASE \"j\"");
        // Forgotten before the new ATTACH, so that a failure below does not leave the old path
        // recorded as attached.
        s.attached.clear();
        sql::Stmt a(s.db, "ATTACH DATABASE ?1 AS \"j\"");
        if (!a.ok()) return false;
        sqlite3_bind_text(a, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(a) != SQLITE_DONE) return false;
        s.attached = path;
    }
    Storage::Joined j;
    j.other = &other;
    j.join.other = &other.layout_;
    j.join.schema = "j";
    j.join.key = otherKey;
    j.join.link = link;
    // j.blank is kept with the join because readJoined must blank those fields in the other file's
    // buffer.
    fieldsToRead(other.layout_, otherKey, fields, j.join.fields, j.blank);
    s.joined = std::move(j);
    return true;
}

// The other database stays attached, so a later joinOn to the same path does not have to attach it
// again.
void FileInstance::joinOff() {
    if (storage_) storage_->joined.reset();
#if TOLVERA_HAS_SERVER
    if (storage_ && storage_->server) storage_->server->join.reset();
#endif
    joined_ = -1;
}

// Restricts local snapshot walks to these fields, together with those of the walk's key and of the
// primary key. An empty list is a restriction too: only the key fields are then read. fill is not
// affected and reads whole local records.
void FileInstance::readOnlyFields(const std::vector<int>& fields) {
    if (!storage_ || !storage_->keyed()) return;
    Storage& s = *storage_;
    s.only.emplace();
    for (int f : fields)
        if (f >= 0 && f < static_cast<int>(layout_.fields.size())) s.only->push_back(f);
    // Built once for each open storage. stepLive copies it under every record, so that fields left
    // out come out blank instead of keeping values from the record before.
    if (s.blankRecord.size() != layout_.structSize) {
        s.blankRecord.assign(layout_.structSize, 0);
        layout_.clear(s.blankRecord.data());
    }
}

void FileInstance::readAllFields() {
    if (storage_) storage_->only.reset();
}

// Must run before the query text is built and before a row is looked at, because the query,
// readRow and inRange all have to agree on c.columns.
void FileInstance::planFew() {
    Storage& s = *storage_;
    auto& c = *cursor_;
    c.few = s.only.has_value();
    if (!c.few) return;
    std::vector<int> wanted = *s.only, blank;
    if (c.rangeField >= 0) wanted.push_back(c.rangeField); // a misfit in it must be read to be reported
    // The blank list is not needed here, since stepLive starts each record from blankRecord.
    fieldsToRead(layout_, key_, wanted, c.columns, blank);
}

void FileInstance::keepKey(const void* rec) {
    // The anchor needs the order's values only; a whole record may be wide.
    auto& c = *cursor_;
    // The full record size is kept although only the key's fields are filled in: the fields are
    // found at their layout offsets, and restorePosition accepts only a record of that size.
    c.rec.resize(layout_.structSize);
    for (int f : layout_.order(key_).components) copyField(c.rec.data(), rec, layout_.fields[static_cast<std::size_t>(f)]);
}

// key_ and row_ must already belong to the record in the buffer. The row separates records with
// equal key values when the walk goes on from here.
void FileInstance::anchorAtBuffer() {
    auto& c = *cursor_;
    c.reset(Cursor::Anchor::After);
    keepKey(buffer_);
    c.row = row_;
}

bool FileInstance::fetch(int key) { return fetchWith(key, nullptr); }

bool FileInstance::fetchFields(int key, const std::vector<int>& fields) { return fetchWith(key, &fields); }

// Finds the record whose key equals the values in the buffer, reading all fields when fields is
// null. A false result with readFailed_ unset means that there is none; the buffer then still
// holds the values searched for.
bool FileInstance::fetchWith(int key, const std::vector<int>* fields) {
    readFailed_ = false;
    if (!usable() || !storage_->keyed() || key < 0 || key >= layout_.orders()) {
        readFailed_ = true;
        return false;
    }
    if (storage_->onServer()) return serverFetch(key, fields);
    Storage& s = *storage_;
    const int n = static_cast<int>(layout_.order(key).components.size());
    int rc = SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    Storage::FieldFetch* few = nullptr;
    if (fields) {
        // Prepared statements are kept by key and exact field list, so the same fields in another
        // order get a statement of their own.
        auto it = s.fieldFetches.find({key, *fields});
        if (it == s.fieldFetches.end()) {
            Storage::FieldFetch ff;
            fieldsToRead(layout_, key, *fields, ff.columns, ff.blank);
            ff.stmt = sql::Stmt(s.db, s.q.fetchFields(key, ff.columns));
            it = s.fieldFetches.emplace(std::make_pair(key, *fields), std::move(ff)).first;
        }
        few = &it->second;
        if (few->stmt.ok()) st = few->stmt.get();
        else rc = few->stmt.prepareCode();
    } else {
        // The id is that of a forward walk with all components equal and no bound, so the query
        // ends in a row limit like a walk's.
        st = s.stmt(Storage::walkId(key, n, sql::Bound::None, false), [&] { return s.q.fetch(key); }, rc);
    }
    key_ = key;
    std::string e;
    if (st) {
        sql::Use use(st);
        int idx = bindKey(st, 1, layout_, key, n, buffer_, s.scratch);
        // That limit is the last parameter and is 1 here; the query for a few fields has none to
        // bind.
        if (!few) sqlite3_bind_int64(st, idx, 1);
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            bool read;
            if (few) {
                // Through a copy, as readInto does; the fields not read are blank.
                s.record.resize(layout_.structSize);
                void* r = s.record.data();
                blankFields(r, layout_, few->blank);
                std::int64_t rw, rv;
                read = readRow(st, layout_, r, rw, rv, e, &few->columns);
                if (read) {
                    // Field by field: most of a wide record's bytes are unused.
                    for (const FieldDesc& f : layout_.fields) copyField(buffer_, r, f);
                    row_ = rw;
                    rev_ = rv;
                }
            } else {
                read = readInto(s, layout_, st, buffer_, row_, rev_, e);
            }
            if (read) {
                anchorAtBuffer();
                return true;
            }
            // The place is set at the refused record's key, so a following next() meets it again
            // instead of passing over it.
            setFrom(key, -1);
            readFailed_ = true;
            errors().report(Msg::RetrievalFailed, args(name(), e));
            return false;
        }
        if (rc != SQLITE_DONE) e = sql::errorText(s.db, rc);
    } else {
        e = sql::errorText(s.db, rc);
    }
    if (rc == SQLITE_DONE) {
        setFrom(key, -1); // next() goes on from where the value would be
        return false;
    }
    readFailed_ = true;
    errors().report((rc & 0xff) == SQLITE_BUSY ? Msg::RecordHeld : Msg::RetrievalFailed, args(name(), e));
    return false;
}

// Take a key of three components, a walk forward and an anchor after the values 1, 2, 3 in row 7.
// The levels are: all three equal and the row above 7; then 1, 2 equal and the third beyond 3;
// then 1 equal and the second beyond 2; then the first beyond 1. Run in that order, they give the
// rest of the key order without a gap or a repeat.
void FileInstance::planLevels(int dir) {
    auto& c = *cursor_;
    const int n = static_cast<int>(layout_.order(key_).components.size());
    const bool fwd = dir > 0;
    const sql::Bound strict = fwd ? sql::Bound::Greater : sql::Bound::Less;
    // The queries, in order, that together read on from the anchor: first
    // the rest of the records equal to it, then those after each shorter
    // prefix (see sql::Bound for why it is split), down to the prefix a walk
    // of setWithin stays in.
    const int floor = std::max(c.within, 0);
    std::vector<Cursor::Level>& v = c.pending;
    v.clear();
    switch (c.anchor) {
    case Cursor::Anchor::Start: v.push_back({0, sql::Bound::None}); break;
    case Cursor::Anchor::From:
        // There is no bound on the first level, so next() starts at the first record with these
        // values and previous() at the last one.
        v.push_back({c.components, sql::Bound::None});
        for (int j = c.components - 1; j >= floor; --j) v.push_back({j, strict});
        break;
    case Cursor::Anchor::After:
    case Cursor::Anchor::AtOrAfter:
        // Only a forward walk includes the anchor record itself; going back from a restored place
        // gives the record before it.
        v.push_back({n, c.anchor == Cursor::Anchor::AtOrAfter && fwd ? sql::Bound::GreaterEq : strict});
        for (int j = n - 1; j >= floor; --j) v.push_back({j, strict});
        break;
    }
}

// Binds in the order the query numbers its parameters: equal components, the bound, then the
// filter's four values. Two equal components with a bound and a filter take 1 to 7, and 8 is
// returned, where fill binds its limit.
int FileInstance::bindLevel(sqlite3_stmt* st, int equal, int bound) {
    const Cursor::Level lv{equal, static_cast<sql::Bound>(bound)};
    Storage& s = *storage_;
    const auto& c = *cursor_;
    const KeyDesc& k = layout_.order(key_);
    const int n = static_cast<int>(k.components.size());
    const void* anchorRec = c.rec.data();
    int idx = 1;
    // At the start of the order there are no key values to compare with, so only a filter can need
    // binding.
    if (c.anchor != Cursor::Anchor::Start) {
        idx = bindKey(st, idx, layout_, key_, lv.equal, anchorRec, s.scratch);
        if (lv.bound != sql::Bound::None) {
            // With all components equal there is no further component to compare, so the row
            // number is the bound.
            if (lv.equal == n)
                sqlite3_bind_int64(st, idx++, c.row);
            else
                bindField(st, idx++, anchorRec, layout_.fields[static_cast<std::size_t>(k.components[static_cast<std::size_t>(lv.equal)])], s.scratch);
        }
    }
    if (c.rangeField >= 0 && !c.ranged) {
        const auto [least, greatest] = fieldBounds(layout_.fields[static_cast<std::size_t>(c.rangeField)]);
        sqlite3_bind_int64(st, idx++, c.low);
        sqlite3_bind_int64(st, idx++, c.high);
        sqlite3_bind_int64(st, idx++, least);
        sqlite3_bind_int64(st, idx++, greatest);
    }
    return idx;
}

// Starts a filtered walk with two statements: one selects the rows that pass the range, the other
// reads each record by its row. It binds only the leading components and no row, so it can't go on
// from the middle of an order.
bool FileInstance::startSelection(int dir) {
    Storage& s = *storage_;
    auto& c = *cursor_;
    const int equal = c.anchor == Cursor::Anchor::Start ? 0 : c.components;
    const bool desc = dir < 0;
    int rc;
    sqlite3_stmt* st = s.stmt(Storage::selectionId(key_, equal, desc, c.rangeField),
                              [&] { return s.q.selection(key_, equal, desc, c.rangeField); }, rc);
    if (!st) {
        errors().report(Msg::RetrievalFailed, args(name(), sql::errorText(s.db, rc)));
        return false;
    }
    planFew();
    const sql::LayoutSql::Join* join = s.joined ? &s.joined->join : nullptr;
    const std::vector<int>* columns = c.few ? &c.columns : nullptr;
    // The text of the query changes with the join and the columns, so it is looked up by that
    // text; the plain form has a fixed id.
    c.byRow = join || columns ? s.stmtFor(s.q.byRow(join, columns), rc) : s.stmt(Storage::ByRow, [&] { return s.q.byRow(); }, rc);
    if (!c.byRow) {
        errors().report(Msg::RetrievalFailed, args(name(), sql::errorText(s.db, rc)));
        c.few = false;
        return false;
    }
    // The statement may still stand on a row of an earlier walk, and SQLite refuses to bind to a
    // statement that is running.
    sqlite3_reset(st);
    int idx = bindKey(st, 1, layout_, key_, equal, c.rec.data(), s.scratch);
    const auto [least, greatest] = fieldBounds(layout_.fields[static_cast<std::size_t>(c.rangeField)]);
    sqlite3_bind_int64(st, idx++, c.low);
    sqlite3_bind_int64(st, idx++, c.high);
    sqlite3_bind_int64(st, idx++, least);
    sqlite3_bind_int64(st, idx, greatest);
    c.live = st;
    c.liveDir = dir;
    c.selecting = true;
    return true;
}

// Reads the next batch into c.images, from which step hands out one record at a time. A true
// result with c.n at 0 means the end, or a misfit at the very first record, which c.misfit tells
// apart.
bool FileInstance::fill(int dir) {
    if (storage_->onServer()) return serverFill(dir);
    Storage& s = *storage_;
    auto& c = *cursor_;
    const std::size_t size = layout_.structSize;
    c.settle(size);
    const bool fwd = dir > 0;
    c.misfit.clear();
    c.rangeEnded = false;
    // Without a range field, field 0 merely stands in so that the index is valid.
    c.enterRange(layout_.fields[static_cast<std::size_t>(std::max(c.rangeField, 0))], dir);
    planLevels(dir);
    // The levels are taken out of the cursor because stepLive treats pending levels as the rest of
    // a live walk.
    const std::vector<Cursor::Level> todo = std::move(c.pending);
    c.pending.clear();

    const std::size_t want = c.batch;
    // The buffers grow with the batch and are not made smaller, so a later batch of the same size
    // needs no new memory.
    if (c.images.size() < want * size) c.images.resize(want * size);
    if (c.rows.size() < want) { c.rows.resize(want); c.revs.resize(want); }
    std::size_t got = 0;
    // Declared outside the loop, so that the transaction ends after the last level's statement has
    // been let go.
    ReadScope readScope(s, todo.size() > 1);
    for (const Cursor::Level& lv : todo) {
        if (got >= want) break;
        int rc;
        const int filter = c.ranged ? -1 : c.rangeField;
        sqlite3_stmt* st = s.stmt(Storage::walkId(key_, lv.equal, lv.bound, !fwd, filter),
                                  [&] { return s.q.walk(key_, lv.equal, lv.bound, !fwd, filter); }, rc);
        if (!st) {
            errors().report(Msg::RetrievalFailed, args(name(), sql::errorText(s.db, rc)));
            return false;
        }
        sql::Use use(st);
        const int idx = bindLevel(st, lv.equal, static_cast<int>(lv.bound));
        // Each level asks only for what is missing: with 16 wanted and 5 read, the next one is
        // limited to 11.
        sqlite3_bind_int64(st, idx, static_cast<std::int64_t>(want - got));
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (c.ranged && !inRange(st)) {
                c.rangeEnded = true;
                break;
            }
            if (!readRow(st, layout_, c.images.data() + got * size, c.rows[got], c.revs[got], c.misfit)) {
                // The records before it are handed out; the next fill starts
                // at it again and reports it.
                c.dir = dir;
                c.n = got;
                c.pos = 0;
                return true;
            }
            ++got;
        }
        // Tested before the result code, because the loop was left on a row and SQLITE_ROW would
        // otherwise be reported as an error.
        if (c.rangeEnded) break;
        if (rc != SQLITE_DONE) {
            errors().report((rc & 0xff) == SQLITE_BUSY ? Msg::RecordHeld : Msg::RetrievalFailed,
                            args(name(), sql::errorText(s.db, rc)));
            return false;
        }
    }
    if (c.ranged && got < want) c.rangeEnded = true; // the order ended within the range
    c.dir = dir;
    c.n = got;
    c.pos = 0;
    // A short look reads little and a long walk soon reads in large batches: one of 8 is followed
    // by one of 32, up to the limit.
    c.batch = std::min(c.batch * 4, kMaxBatch);
    return true;
}

// Hands out the next record in the direction given, from a live statement, from the batch in
// memory, or by a new read. False without readFailed_ is the end of the walk.
bool FileInstance::step(int dir) {
    readFailed_ = false;
    joined_ = -1;
    if (!usable() || !storage_->keyed()) {
        readFailed_ = true;
        return false;
    }
    if (key_ < 0) {
        if (layout_.keys.empty()) return false;
        set(std::max(layout_.primaryKey(), 0));
    }
    auto& c = *cursor_;
    if (c.live && c.liveDir == dir) return stepLive();
    // The range is known to be finished in this direction, so no further batch is read. Turning
    // round goes past this test and plans a new read.
    if (c.ranged && c.rangeEnded && c.dir == dir && c.pos >= c.n) return endOfRange();
    if ((c.dir != dir || c.pos >= c.n) && storage_->snapshotTx && !storage_->onServer()) {
        // Inside a snapshot of its own: one statement for the rest of the walk.
        c.settle(layout_.structSize);
        c.rangeEnded = false;
        c.enterRange(layout_.fields[static_cast<std::size_t>(std::max(c.rangeField, 0))], dir);
        // A selection is used for a range that needs a filter, and only from the start of an order
        // or a key prefix. After a record, the levels have to be used, since they can bind its
        // row.
        if (c.rangeField >= 0 && !c.ranged && c.anchor != Cursor::Anchor::After && c.anchor != Cursor::Anchor::AtOrAfter) {
            if (!startSelection(dir)) {
                readFailed_ = true;
                return false;
            }
            return stepLive();
        }
        planLevels(dir);
        // Set before startLevel, which takes the order of its query from it.
        c.liveDir = dir;
        if (!startLevel()) {
            readFailed_ = true;
            return false;
        }
        return stepLive();
    }
    // A change of direction drops what is left of the batch, since it was read ahead the other
    // way.
    if (c.dir != dir || c.pos >= c.n) {
        if (!fill(dir)) {
            readFailed_ = true;
            return false;
        }
        if (c.n == 0) {
            if (c.misfit.empty()) return false; // the end of the file
            // A value that does not fit its field: the walk can't go past it.
            errors().report(Msg::RetrievalFailed, args(name(), c.misfit));
            readFailed_ = true;
            return false;
        }
    }
    const std::size_t size = layout_.structSize;
    // Records lie one after another: with a size of 100 and pos at 2, bytes 200 to 299 are copied.
    std::memcpy(buffer_, c.images.data() + c.pos * size, size);
    row_ = c.rows[c.pos];
    rev_ = c.revs[c.pos];
    ++c.pos;
#if TOLVERA_HAS_SERVER
    if (storage_->server && storage_->server->batchJoined) joined_ = kJoinedUnread;
#endif
    return true;
}

// Opens the first pending level as the live statement, with no row limit, so that it delivers
// until the level is exhausted. stepLive calls it again for each level after that.
bool FileInstance::startLevel() {
    Storage& s = *storage_;
    auto& c = *cursor_;
    const Cursor::Level lv = c.pending.front();
    c.pending.erase(c.pending.begin());
    const bool desc = c.liveDir < 0;
    int rc;
    const int filter = c.ranged ? -1 : c.rangeField;
    const sql::LayoutSql::Join* join = s.joined ? &s.joined->join : nullptr;
    // Planned again for every level, before the query is built from c.columns.
    planFew();
    sqlite3_stmt* st = join || c.few ? s.stmtFor(s.q.walk(key_, lv.equal, lv.bound, desc, filter, false, join, c.few ? &c.columns : nullptr), rc)
                                     : s.stmt(Storage::walkId(key_, lv.equal, lv.bound, desc, filter, true),
                                              [&] { return s.q.walk(key_, lv.equal, lv.bound, desc, filter, false); }, rc);
    if (!st) {
        c.letGo();
        errors().report(Msg::RetrievalFailed, args(name(), sql::errorText(s.db, rc)));
        return false;
    }
    sqlite3_reset(st);
    bindLevel(st, lv.equal, static_cast<int>(lv.bound));
    c.live = st;
    return true;
}

bool FileInstance::stepLive() {
    Storage& s = *storage_;
    auto& c = *cursor_;
    const std::size_t size = layout_.structSize;
    // Lets go of the statement that read the previous record, which had to stay on its row until
    // now in case joined() was asked for it.
    c.release();
    for (;;) {
        int rc = sqlite3_step(c.live);
        sqlite3_stmt* from = c.live;
        if (rc == SQLITE_ROW && c.selecting) {
            // The record of the row selected.
            if (sqlite3_stmt* st = c.byRow) {
                c.byRowHeld = st;
                // The selection carries the row number in its last column, whatever comes before
                // it.
                sqlite3_bind_int64(st, 1, sqlite3_column_int64(c.live, sqlite3_column_count(c.live) - 1));
                rc = sqlite3_step(st);
                if (rc == SQLITE_DONE) { // gone since it was selected: not in this state
                    c.release();
                    continue;
                }
                from = st;
            }
        }
        if (rc == SQLITE_ROW && c.ranged && !inRange(from)) {
            c.dir = c.liveDir;
            c.rangeEnded = true;
            return endOfRange();
        }
        if (rc == SQLITE_ROW) {
            s.record.resize(size);
            // Only the chosen columns are written by readRow, so the others must already be blank.
            if (c.few) std::memcpy(s.record.data(), s.blankRecord.data(), size);
            std::int64_t r, v;
            std::string why;
            if (!readRow(from, layout_, s.record.data(), r, v, why, c.few ? &c.columns : nullptr)) {
                // A value that does not fit its field: the walk can't go
                // past it, and a later read starts at it again.
                c.letGo();
                errors().report(Msg::RetrievalFailed, args(name(), why));
                readFailed_ = true;
                return false;
            }
            std::memcpy(buffer_, s.record.data(), size);
            // The anchor moves with every record handed out. When the statement is dropped at the
            // end, after an error or on a turn, the next read can therefore be planned from this
            // record.
            c.anchor = Cursor::Anchor::After;
            keepKey(s.record.data());
            c.row = row_ = r;
            rev_ = v;
            if (s.joined) {
                c.current = from; // its joined record is read when asked for
                joined_ = kJoinedUnread;
            }
            return true;
        }
        if (rc == SQLITE_DONE) {
            // One level is finished but the order is not: the loop goes straight on with the next,
            // and the caller sees no break.
            if (!c.pending.empty()) {
                if (startLevel()) continue;
                readFailed_ = true;
                return false;
            }
            if (c.ranged) {
                c.dir = c.liveDir;
                c.rangeEnded = true;
                return endOfRange();
            }
            c.letGo(); // the end: the place stays at the last record read
            return false;
        }
        // The text is taken before the statement is let go, as later calls on the connection can
        // replace its message.
        std::string e = sql::errorText(s.db, rc);
        c.letGo();
        errors().report((rc & 0xff) == SQLITE_BUSY ? Msg::RecordHeld : Msg::RetrievalFailed, args(name(), e));
        readFailed_ = true;
        return false;
    }
}

// Gives 1 when the other file now holds the joined record, 0 when there is no match, -1 when there
// is nothing to read and -2 when the record was refused. The record is read at the first call;
// later calls return the stored answer until the next step clears it.
int FileInstance::joined() {
    if (joined_ == kJoinedUnread && storage_ && storage_->onServer()) serverJoined();
    if (joined_ == kJoinedUnread) {
        auto& c = *cursor_;
        if (c.current && storage_ && storage_->joined) readJoined(c.current);
        else joined_ = -1;
    }
    return joined_;
}

void FileInstance::readJoined(sqlite3_stmt* st) {
    Storage& s = *storage_;
    const Storage::Joined& j = *s.joined;
    FileInstance& other = *j.other;
    const auto& c = *cursor_;
    // The walk's own columns come first, then its row and revision. With three own fields the
    // joined ones start at column 5; if there are four of them, column 9 holds the joined row
    // number.
    const int offset = static_cast<int>(c.few ? c.columns.size() : layout_.fields.size()) + 2;
    const int n = static_cast<int>(j.join.fields.size());
    // A row number is not NULL in a record that exists, so NULL here means that no record matched.
    if (sqlite3_column_type(st, offset + n) == SQLITE_NULL) {
        joined_ = 0;
        return;
    }
    s.joinRecord.resize(other.layout_.structSize);
    void* r = s.joinRecord.data();
    std::int64_t row, rev;
    std::string why;
    if (!readRow(st, other.layout_, r, row, rev, why, &j.join.fields, offset)) {
        joined_ = -2;
        errors().report(Msg::RetrievalFailed, args(other.name(), why));
        return;
    }
    // As fetchFields leaves it: the fields read, the others blank.
    for (int f : j.join.fields) copyField(other.buffer_, r, other.layout_.fields[static_cast<std::size_t>(f)]);
    blankFields(other.buffer_, other.layout_, j.blank);
    other.row_ = row;
    other.rev_ = rev;
    // Must come before anchorAtBuffer, which keeps the fields of the order key_ names. The other
    // file then stands as after a fetch, and its own next() goes on from this record.
    other.key_ = j.join.key;
    other.anchorAtBuffer();
    joined_ = 1;
}

bool FileInstance::next() { return step(+1); }
bool FileInstance::previous() { return step(-1); }

// Refreshes the buffer and revision by row number, without moving the place of the walk.
bool FileInstance::reread() {
    if (!usable() || !storage_->keyed()) return false;
    if (storage_->onServer()) return serverReread();
    Storage& s = *storage_;
    // With no record read yet, row_ is 0 and the query is skipped; this value then leads to the
    // same message as a record that was deleted.
    int rc = SQLITE_DONE;
    std::string e;
    if (row_ != 0) {
        sqlite3_stmt* st = s.stmt(Storage::ByRow, [&] { return s.q.byRow(); }, rc);
        if (st) {
            sql::Use use(st);
            sqlite3_bind_int64(st, 1, row_);
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                std::string e;
                if (readInto(s, layout_, st, buffer_, row_, rev_, e)) return true;
                errors().report(Msg::RetrievalFailed, args(name(), e));
                return false;
            }
            if (rc != SQLITE_DONE) e = sql::errorText(s.db, rc);
        } else {
            e = sql::errorText(s.db, rc);
        }
    }
    if (rc == SQLITE_DONE)
        errors().report(Msg::RetrievalChanged, args(name(), kRecordGone));
    else
        errors().report((rc & 0xff) == SQLITE_BUSY ? Msg::RecordHeld : Msg::RetrievalFailed, args(name(), e));
    return false;
}

// Does not disturb the walk. The record last handed out comes from the batch if there is one,
// otherwise from the anchor; a place set by setFrom and not yet read is saved with its number of
// components.
Position FileInstance::savePosition() const {
    Position p;
    p.key = key_;
    const auto& c = *cursor_;
    const std::size_t size = layout_.structSize;
    // pos already points past the record handed out: at 3 the place is that of rows[2], whose
    // image runs from 2 to 3 times the size.
    if (c.pos > 0) {
        p.row = c.rows[c.pos - 1];
        p.record.assign(c.images.begin() + static_cast<std::ptrdiff_t>((c.pos - 1) * size), c.images.begin() + static_cast<std::ptrdiff_t>(c.pos * size));
    } else if (c.anchor == Cursor::Anchor::After || c.anchor == Cursor::Anchor::AtOrAfter) {
        p.row = c.row;
        p.record = c.rec;
    } else if (c.anchor == Cursor::Anchor::From) {
        p.record = c.rec;
        p.components = c.components;
    }
    return p;
}

// Sets only the place; the record buffer is left alone until the next read.
void FileInstance::restorePosition(const Position& p) {
    key_ = p.key;
    auto& c = *cursor_;
    if (p.key < 0) { c.reset(Cursor::Anchor::Start); return; }
    if (p.row != 0 && p.record.size() == layout_.structSize) {
        // next() gives the saved record once more, or the one following if it has been deleted,
        // while previous() gives the one before it.
        c.reset(Cursor::Anchor::AtOrAfter);
        c.rec = p.record;
        c.row = p.row;
    } else if (p.components > 0 && p.record.size() == layout_.structSize) {
        c.reset(Cursor::Anchor::From);
        c.rec = p.record;
        c.components = p.components;
    } else {
        c.reset(Cursor::Anchor::Start);
    }
}

// Gives 0 for an empty file and also after a failure.
std::int64_t FileInstance::records() {
    if (!usable()) return 0;
    Storage& s = *storage_;
    if (s.onServer()) return serverRecords();
    if (!s.db) return textLines(path()); // a text file: its lines
    int rc;
    sqlite3_stmt* st = s.stmt(Storage::Count, [&] { return s.q.count(); }, rc);
    if (!st) return 0;
    sql::Use use(st);
    if ((rc = sqlite3_step(st)) == SQLITE_ROW) return sqlite3_column_int64(st, 0);
    errors().report((rc & 0xff) == SQLITE_BUSY ? Msg::RecordHeld : Msg::RetrievalFailed, args(name(), sql::errorText(s.db, rc)));
    return 0;
}

} // namespace tolvera
