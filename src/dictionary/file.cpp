/*
 * Keeps fixed-layout records in SQLite files, in shared in-memory tables or as lines of text
 * files, and reads them in key order. A FileInstance moves records between its caller's buffer and
 * a Storage, which is made at the first real use and dropped when the open count falls to zero.
 * Reads go through a Cursor that fetches batches; writes go through a WriteScope, and row_ and
 * rev_ tie the buffer to the stored record so that changes by another station are noticed.
 * Failures are reported through errors(). StationBase knows the files of one station and counts
 * related files as in use together.
 */
#include "dictionary/file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "dictionary/error_manager.h"
#include "dictionary/paths.h"
#include "dictionary/record_access.h"
#include "dictionary/sqlite_db.h"

namespace tolvera {

namespace fs = std::filesystem;

namespace {

// Lock recovery time: how long an open or a read waits for another
// station's lock before giving up.
constexpr int kLockRecoveryMs = 10000;
// The wait to start a transaction.
constexpr int kTransactionWaitMs = 2000;
// Reads come in batches so that no statement stays open between calls (an
// open read holds a lock that would keep other stations from writing). The
// first batch is small, as a lookup needs one record and a page of a list
// a few; each following one is four times larger.
constexpr std::size_t kFirstBatch = 4;
// With the factor of four in fill() the batches run 4, 16, 64, 256 and then stay at 512.
constexpr std::size_t kMaxBatch = 512;
// Page cache of a connection (in KiB, taken only as used), and while a
// Transaction is open, so that its pages stay in memory until the commit.
constexpr const char* kNormalCache = "PRAGMA cache_size=-16384";
// SQLite reads a negative cache size as KiB, so this allows 256 MiB where the normal setting
// allows 16 MiB.
constexpr const char* kLargeCache = "PRAGMA cache_size=-262144";

MsgArgs args(std::string file, std::string errorText = {}) {
    MsgArgs a;
    a.file = std::move(file);
    a.errorText = std::move(errorText);
    return a;
}

MsgArgs keyArgs(std::string file, std::string key, std::string errorText = {}) {
    MsgArgs a = args(std::move(file), std::move(errorText));
    a.key = std::move(key);
    return a;
}

MsgArgs invalidArgs(std::string file, std::string code, std::string error, std::string fileCode, std::string fileError) {
    MsgArgs a = args(std::move(file));
    a.errorCode = std::move(code);
    a.error = std::move(error);
    a.fileErrorCode = std::move(fileCode);
    a.fileError = std::move(fileError);
    return a;
}

// Failures of our own making, in the form of %ErrorText.
const std::string kNoRecordRead = "no record has been read (0)";
const std::string kRecordGone = "the record no longer exists (0)";
const std::string kNotKeyed = "the file has no records to change (0)";
const std::string kNoAutoNumber = "the file has no automatically numbered key (0)";
const std::string kTransactionOpen = "a transaction is already open on the file (0)";
const std::string kTransactionUndone = "the transaction was undone after an earlier error (0)";

// Gives the text and then the number in parentheses; on Linux, error 13 becomes "Permission denied
// (13)".
std::string sysError(int err) { return std::string(std::strerror(err)) + " (" + std::to_string(err) + ")"; }

// With n of 0 the pointer is not read, so the null text that SQLite returns for a NULL column
// passes as ASCII.
bool isAscii(const unsigned char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] >= 0x80) return false;
    return true;
}

// UTF-8 from the file into a Windows-1250 field. What we write always
// converts back; a character put there by another program that Windows-1250
// cannot hold reads as '?'.
void putText(void* rec, const FieldDesc& f, const unsigned char* p, int n) {
    std::string_view s(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
    // ASCII bytes are the same in both encodings, so the usual case needs no conversion.
    if (isAscii(p, n)) { setText(rec, f, s); return; }
    if (auto c = toCp1250(s)) { setText(rec, f, *c); return; }
    // The text as a whole did not convert, so each character is tried alone and only those that
    // fail are lost. For example, a "č" followed by a Greek letter keeps the "č" and gets one '?'
    // behind it.
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length of the UTF-8 sequence: 0xC4 starts two bytes, 0xE2 three,
        // 0xF0 four. A stray continuation byte such as 0x8D counts as one, so the loop moves on
        // even through broken text.
        std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // A sequence cut off at the end of the text must not reach past it.
        len = std::min(len, s.size() - i);
        auto one = toCp1250(s.substr(i, len));
        out += one && one->size() == 1 ? (*one)[0] : '?';
        i += len;
    }
    setText(rec, f, out);
}

// Bytes that Windows-1250 leaves undefined.
bool undefinedCp1250(unsigned char c) { return c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98; }

// SQLITE_TRANSIENT makes SQLite copy the bytes at once. That is needed because `scratch` is
// overwritten by the next field that is not ASCII, and the record may change before the statement
// is run again.
void bindField(sqlite3_stmt* s, int idx, const void* rec, const FieldDesc& f, std::string& scratch) {
    if (isText(f)) {
        std::string_view v = getText(rec, f);
        if (isAscii(reinterpret_cast<const unsigned char*>(v.data()), static_cast<int>(v.size()))) {
            sqlite3_bind_text(s, idx, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        } else {
            scratch.clear();
            appendUtf8(scratch, v);
            sqlite3_bind_text(s, idx, scratch.data(), static_cast<int>(scratch.size()), SQLITE_TRANSIENT);
        }
    } else {
        sqlite3_bind_int64(s, idx, getInt(rec, f));
    }
}

// Binds the first `n` components of `key` from a record; returns the next index.
int bindKey(sqlite3_stmt* s, int idx, const Layout& l, int key, int n, const void* rec, std::string& scratch) {
    // The parameters of the statement must stand in component order. With n of 0 nothing is bound
    // and idx comes back unchanged, which the widest query of a walk relies on.
    const KeyDesc& k = l.keys[static_cast<std::size_t>(key)];
    for (int i = 0; i < n; ++i) bindField(s, idx++, rec, l.fields[static_cast<std::size_t>(k.components[static_cast<std::size_t>(i)])], scratch);
    return idx;
}

// Binds every field in layout order from 1; returns the next index.
int bindRecord(sqlite3_stmt* s, const Layout& l, const void* rec, std::string& scratch) {
    // For a layout of five fields this binds 1 to 5 and returns 6, where callers go on with the
    // row number and, for an update, the revision.
    int idx = 1;
    for (const auto& f : l.fields) bindField(s, idx++, rec, f, scratch);
    return idx;
}

// The query must select the fields in layout order, then the row number, then the revision; the
// columns are taken by position and not by name.
void readRow(sqlite3_stmt* s, const Layout& l, void* rec, std::int64_t& row, std::int64_t& rev) {
    const int n = static_cast<int>(l.fields.size());
    for (int i = 0; i < n; ++i) {
        const FieldDesc& f = l.fields[static_cast<std::size_t>(i)];
        if (isText(f)) putText(rec, f, sqlite3_column_text(s, i), sqlite3_column_bytes(s, i));
        else setInt(rec, f, sqlite3_column_int64(s, i));
    }
    row = sqlite3_column_int64(s, n);
    rev = sqlite3_column_int64(s, n + 1);
}

// Must run before any other statement on a new connection, because the text columns and their
// indexes need the collation. Extended result codes are on from here, so comparing with a plain
// code such as SQLITE_BUSY needs the low byte only (rc & 0xff). The result is that of registering
// the collation; a failed cache setting is not counted.
int setupConnection(sqlite3* db) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kLockRecoveryMs);
    sql::exec(db, kNormalCache);
    return sql::registerCollation(db);
}

// Creates the table and its keys, unless another station or program has
// just done so (the caller checks the structure afterwards).
int createSchema(sqlite3* db, const sql::LayoutSql& q) {
    // Takes the write lock before looking, so that no other station can create the table between
    // the look and the creation.
    int rc = sql::exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    {
        sql::Stmt t(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
        if (t.ok()) {
            sqlite3_bind_text(t, 1, q.layout().label.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(t) == SQLITE_ROW) {
                // The read has to end first, or it would go on holding its lock after the COMMIT.
                sqlite3_reset(t);
                return sql::exec(db, "COMMIT");
            }
        }
    }
    rc = sql::exec(db, q.createTable().c_str());
    // After the first failure the remaining statements are skipped and rc keeps that failure for
    // the caller.
    for (const auto& [name, ddl] : q.createIndexes())
        if (rc == SQLITE_OK) rc = sql::exec(db, ddl.c_str());
    if (rc == SQLITE_OK) rc = sql::exec(db, "COMMIT");
    // A COMMIT that fails on a lock leaves the transaction open, so it is undone as well and no
    // half-made schema stays.
    if (rc != SQLITE_OK) sql::exec(db, "ROLLBACK");
    return rc;
}

bool writable(const fs::path& p) {
#ifndef _WIN32
    // The permission bits count even for a user the system would let write
    // anyway: a file marked read-only is opened read-only.
    struct stat sb {};
    if (::stat(p.c_str(), &sb) != 0) return false;
    // 0222 are the write bits of owner, group and others. Mode 0444 gives 0 and counts as
    // read-only, while 0644 gives 0200 and leaves the decision to access().
    return (sb.st_mode & 0222) != 0 && ::access(p.c_str(), W_OK) == 0;
#else
    std::error_code ec;
    auto perms = fs::status(p, ec).permissions();
    return !ec && (perms & fs::perms::owner_write) != fs::perms::none;
#endif
}

// --- the process-wide in-memory tables ---

struct MemoryTables {
    // Guards `keepers`, and is held while a table is being made so that two threads opening it
    // first do not both create it.
    std::mutex mu;
    // One connection per table kept for the life of the process, so that the
    // table lives on when every window using it has closed.
    std::map<std::string, std::pair<sqlite3*, const Layout*>> keepers;
};

MemoryTables& memoryTables() {
    static MemoryTables* m = new MemoryTables; // outlives every station at exit
    return *m;
}

// The slash before the name makes SQLite's memdb share one database among all connections of the
// process; without it each connection would get an empty one of its own.
std::string memoryUri(const std::string& label) { return "file:/" + label + "?vfs=memdb"; }

// Makes the table at the first call for its label and does nothing at later ones. The connection
// that made it is never closed after success, since the database vanishes with its last
// connection.
int ensureMemoryTable(const Layout& l, std::string& err) {
    auto& m = memoryTables();
    std::lock_guard lk(m.mu);
    if (m.keepers.count(l.label)) return SQLITE_OK;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(memoryUri(l.label).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) rc = setupConnection(db);
    if (rc == SQLITE_OK) rc = createSchema(db, sql::LayoutSql(l));
    if (rc != SQLITE_OK) {
        // The message is fetched before the connection that holds it is closed.
        err = sql::errorText(db, rc);
        sqlite3_close_v2(db);
        return rc;
    }
    m.keepers[l.label] = {db, &l};
    return SQLITE_OK;
}

} // namespace

// Empties the tables but leaves them and their keeper connections in place, so files that have
// them open stay connected. Clearing sqlite_sequence makes the row numbers start anew. A batch
// already read by a cursor still holds the old records.
void resetMemoryTables() {
    auto& m = memoryTables();
    std::lock_guard lk(m.mu);
    for (auto& [label, kv] : m.keepers) {
        std::string del = "DELETE FROM " + sql::quoted(label) + "; DELETE FROM sqlite_sequence;";
        sql::exec(kv.first, del.c_str());
    }
}

// ---------------------------------------------------------------------------
// One physical open: a SQLite connection (keyed file or in-memory table) or
// an open text file, with the statements prepared on it.

class Storage {
public:
    explicit Storage(const Layout& l) : q(l) {}
    // The statements must be finalized before the connection closes; otherwise sqlite3_close_v2
    // would leave the database open until the last of them is gone. As a member, the map would
    // only be destroyed after this body.
    ~Storage() {
        stmts.clear();
        if (db) sqlite3_close_v2(db);
        if (text) std::fclose(text);
    }

    // A cached statement; nullptr after setting `rc` when it can't be
    // prepared. The text is made only the first time.
    template <class MakeSql>
    sqlite3_stmt* stmt(std::uint64_t id, MakeSql&& makeSql, int& rc) {
        // The id alone selects the statement, so two different texts under one id would both run
        // as the first. A failed prepare is not stored, and the next call tries it again.
        auto it = stmts.find(id);
        if (it == stmts.end()) {
            sql::Stmt s(db, std::string(makeSql()));
            if (!s.ok()) { rc = s.prepareCode(); return nullptr; }
            it = stmts.emplace(id, std::move(s)).first;
        }
        rc = SQLITE_OK;
        return it->second.get();
    }

    enum Fixed : std::uint64_t { Insert = 1, Overwrite, Update, ByRow, Delete, Count, RevOf, Begin, Commit };
    // Packs the four properties of a walk into one number, which stays unique while `equal` is
    // below 64 and the bound's value below 8. For key 1, equal 2, a bound of value 1 and
    // descending order this gives 1000 + ((1 * 64 + 2) * 8 + 1) * 2 + 1 = 2059. The fixed ids lie
    // below 100, and those of dupId() and highestId() start at 100 and 200, which leaves room for
    // 100 keys each.
    static std::uint64_t walkId(int key, int equal, sql::Bound b, bool desc) {
        return 1000 + ((static_cast<std::uint64_t>(key) * 64 + static_cast<std::uint64_t>(equal)) * 8 + static_cast<std::uint64_t>(b)) * 2 + (desc ? 1 : 0);
    }
    static std::uint64_t dupId(int key) { return 100 + static_cast<std::uint64_t>(key); }
    static std::uint64_t highestId(int key) { return 200 + static_cast<std::uint64_t>(key); }

    sql::LayoutSql q;
    sqlite3* db = nullptr;
    bool readOnly = false;
    bool explicitTx = false; // a Transaction scope is open
    // Null for tables, and also for a text file that could not be opened for writing; append() and
    // truncate() test it.
    std::FILE* text = nullptr;
    std::unordered_map<std::uint64_t, sql::Stmt> stmts;
    std::string scratch;
};

namespace {

// A write: its own BEGIN IMMEDIATE with the 2-second wait; inside an open
// Transaction nothing more, as each write is one statement and SQLite undoes
// a failed statement by itself (a savepoint per record would copy every page
// it touches and make a large import many times slower).
class WriteScope {
public:
    // After construction open() tells whether writing may start, and `err` holds the reason if
    // not. Whatever is not committed when the scope ends is rolled back, so callers can return
    // early at any point.
    explicit WriteScope(Storage& s) : s_(s), joined_(s.explicitTx) {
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
        // The short wait holds only for taking the write lock. The long one is put back at once,
        // as later reads on this connection depend on it.
        sqlite3_busy_timeout(s.db, kTransactionWaitMs);
        rc = sql::exec(s.db, "BEGIN IMMEDIATE");
        sqlite3_busy_timeout(s.db, kLockRecoveryMs);
        open_ = rc == SQLITE_OK;
        if (!open_) err = sql::errorText(s.db, rc);
    }
    ~WriteScope() { rollback(); }
    bool open() const { return open_; }
    // Inside an open Transaction this only marks the write as finished; whether it is stored is
    // decided by commitTransaction().
    bool commit() {
        if (joined_) {
            open_ = false;
            return true;
        }
        rc = sql::exec(s_.db, "COMMIT");
        if (rc != SQLITE_OK) {
            // Read before the rollback, because the next statement replaces the connection's error
            // message.
            err = sql::errorText(s_.db, rc);
            rollback();
            return false;
        }
        open_ = false;
        return true;
    }
    // Does nothing the second time, so the destructor may follow an explicit call. A joined scope
    // leaves the surrounding Transaction open, with its earlier writes intact.
    void rollback() {
        if (!open_) return;
        open_ = false;
        if (!joined_) sql::exec(s_.db, "ROLLBACK");
    }
    int rc = SQLITE_OK;
    std::string err;

private:
    Storage& s_;
    bool joined_;
    bool open_ = false;
};

} // namespace

namespace {

// Several queries of one batch share one read transaction: one lock and one
// look at the journal instead of one per query.
class ReadScope {
public:
    ReadScope(Storage& s, bool wanted) : s_(s) {
        // SQLite does not nest BEGIN, so inside a transaction the queries simply run in that one.
        // If BEGIN fails, open_ stays false and each query takes its own lock.
        if (!wanted || !sqlite3_get_autocommit(s.db)) return;
        int rc;
        if (sqlite3_stmt* b = s.stmt(Storage::Begin, [] { return std::string("BEGIN"); }, rc)) {
            open_ = sqlite3_step(b) == SQLITE_DONE;
            sqlite3_reset(b);
        }
    }
    ~ReadScope() {
        if (!open_) return;
        int rc;
        if (sqlite3_stmt* c = s_.stmt(Storage::Commit, [] { return std::string("COMMIT"); }, rc)) {
            // A COMMIT that does not finish would leave the read lock in place and keep other
            // stations from writing, hence the ROLLBACK.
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

} // namespace

// The place in the current key order and the batch read ahead.
struct FileInstance::Cursor {
    // Where the next read starts when the batch is used up:
    //   Start      next() from the first record, previous() from the last;
    //   From       next() at or after the first `components` values, previous() at or before them;
    //   After      the record (values + row) was read: next() after it, previous() before it;
    //   AtOrAfter  a restored position: next() at it or after, previous() before it.
    enum class Anchor { Start, From, After, AtOrAfter };
    Anchor anchor = Anchor::Start;
    int components = 0;
    // Holds a whole record image of structSize bytes, from which bindKey() picks the components it
    // needs.
    std::vector<std::uint8_t> rec; // key values of the anchor
    std::int64_t row = 0;

    int dir = 0; // direction the batch was read in
    // The records lie one behind the other, structSize bytes each; rows and revs hold their row
    // numbers and revisions at the same index.
    std::vector<std::uint8_t> images;
    std::vector<std::int64_t> rows, revs;
    // n counts the records in the batch and pos is the next one to hand out, so pos - 1 is the
    // record the caller has now. With pos at 0 the anchor alone gives the place.
    std::size_t n = 0, pos = 0;
    std::size_t batch = kFirstBatch;

    // Leaves rec, row and components as they were; a caller choosing another anchor than Start
    // fills in what that anchor uses afterwards.
    void reset(Anchor a) {
        anchor = a;
        n = pos = 0;
        dir = 0;
        batch = kFirstBatch;
    }
    // Turns the last record handed out into the anchor and drops the batch.
    void settle(std::size_t size) {
        // With records of 100 bytes and pos at 3, bytes 200 to 299 and rows[2] become the anchor.
        // If nothing was handed out yet, the old anchor still holds. The batch size is kept, so a
        // long walk goes on with large batches.
        if (pos > 0) {
            anchor = Anchor::After;
            rec.assign(images.begin() + static_cast<std::ptrdiff_t>((pos - 1) * size), images.begin() + static_cast<std::ptrdiff_t>(pos * size));
            row = rows[pos - 1];
        }
        n = pos = 0;
        dir = 0;
    }
};

// ---------------------------------------------------------------------------

FileInstance::FileInstance(const Layout& layout, StationBase& station, void* buffer)
    : layout_(layout), station_(station), buffer_(buffer), cursor_(std::make_unique<Cursor>()) {
    station_.attach(*this);
}

// Closes before leaving the station's list, and needs the station for that, so the station must
// outlive its files.
FileInstance::~FileInstance() {
    physicalClose();
    auto& v = station_.files_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::string FileInstance::name() const {
    return layout_.storage == StorageKind::Text ? path().string() : layout_.label;
}

// For an in-memory table this is the SQLite URI and no place on disk.
fs::path FileInstance::path() const {
    switch (layout_.storage) {
    case StorageKind::Text: return tolveraFolder() / layout_.fileName;
    case StorageKind::Memory: return fs::path(memoryUri(layout_.label));
    case StorageKind::Keyed: break;
    }
    return station_.dataDir() / (layout_.label + ".sqlite");
}

bool FileInstance::isReadOnly() const { return storage_ && storage_->readOnly; }

void FileInstance::clear() { layout_.clear(buffer_); }

// --- opening ---

void FileInstance::open() {
    // The count rises even if the physical open fails; usable() then tries again at the next
    // access. Related files are only counted here and are opened at their own first use. The set
    // counted is remembered, because the same call may reach other files later on.
    ++count_;
    if (!storage_) physicalOpen();
    auto counted = station_.countOnOpen(*this);
    for (auto* r : counted) r->countInUse(+1);
    openSets_.push_back(std::move(counted));
}

// Lowers exactly the files that the latest open() raised, then this one. A close without an open
// does nothing.
void FileInstance::close() {
    if (count_ <= 0) return;
    if (!openSets_.empty()) {
        auto counted = std::move(openSets_.back());
        openSets_.pop_back();
        for (auto* r : counted) r->countInUse(-1);
    }
    if (--count_ == 0) physicalClose();
}

// Called for a file that is in use because a related one was opened or closed. At zero the
// connection goes, and the count is held there so that it cannot turn negative.
void FileInstance::countInUse(int delta) {
    count_ += delta;
    if (count_ <= 0) {
        count_ = 0;
        physicalClose();
    }
}

void FileInstance::ensurePhysicallyOpen() {
    if (!storage_) physicalOpen();
}

// Stands before each access to the file's data. The message for a file that is not open is fatal,
// so report() does not come back from it. A file that is only counted through a relation is opened
// here; after a true result storage_ is set.
bool FileInstance::usable() {
    if (count_ <= 0) {
        errors().report(Msg::FileUsage, args(name()));
        return false;
    }
    ensurePhysicallyOpen();
    return storage_ != nullptr;
}

// The reservation has to be dropped while the connection still exists, hence before storage_ is
// reset. With a Transaction open nothing is deleted here, as closing the connection makes SQLite
// undo the transaction.
void FileInstance::physicalClose() {
    cursor_->reset(Cursor::Anchor::Start);
    // A number reserved by an insert that was never completed is not left
    // behind as an empty record.
    if (storage_ && !storage_->explicitTx) dropReserved();
    reservedRow_ = 0;
    storage_.reset();
}

namespace {

// rc counts only with Failed and detail only with Invalid. Missing means a database without
// tables, which may be filled; KeysDiffer means that the fields match and only the indexes need
// building again.
struct StructureCheck {
    enum { Ok, Missing, Invalid, KeysDiffer, Failed } outcome = Ok;
    int rc = SQLITE_OK;
    std::string detail;
};

StructureCheck checkStructure(sqlite3* db, const sql::LayoutSql& q) {
    StructureCheck c;
    // One read transaction, so that every look sees the same schema: a table
    // created by another station between two of them would otherwise look
    // like a file of another structure.
    struct Snapshot {
        sqlite3* db;
        bool open = sql::exec(db, "BEGIN") == SQLITE_OK;
        // The statements below are declared later and so destroyed earlier, which means that no
        // read is still running when this COMMIT comes.
        ~Snapshot() { if (open) sql::exec(db, "COMMIT"); }
    } snapshot{db};
    sql::Stmt info(db, "SELECT name, upper(type) FROM pragma_table_info(?1)");
    if (!info.ok()) { c.outcome = StructureCheck::Failed; c.rc = info.prepareCode(); return c; }
    sqlite3_bind_text(info, 1, q.layout().label.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::pair<std::string, std::string>> have;
    int rc;
    while ((rc = sqlite3_step(info)) == SQLITE_ROW)
        have.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 0)), reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
    if (rc != SQLITE_DONE) { c.outcome = StructureCheck::Failed; c.rc = rc; return c; }

    // No columns means that the table is not there. If the file has no other table either, it is
    // an empty one to be filled; if it has, it belongs to something else and is left alone.
    if (have.empty()) {
        // Names starting with sqlite_ are SQLite's own. The underscore is escaped because LIKE
        // would take it for any character.
        sql::Stmt tables(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        if (!tables.ok() || sqlite3_step(tables) != SQLITE_ROW) { c.outcome = StructureCheck::Failed; c.rc = sqlite3_errcode(db); return c; }
        if (sqlite3_column_int(tables, 0) == 0) { c.outcome = StructureCheck::Missing; return c; }
        c.outcome = StructureCheck::Invalid;
        c.detail = "no table " + q.layout().label;
        return c;
    }
    auto want = q.columns();
    // Runs to the longer of the two lists, so that surplus and lacking columns are both found.
    // With three wanted and four present, index 3 is reported as the column found against
    // "nothing" in the layout. Order counts too, since readRow() goes by position.
    for (std::size_t i = 0; i < std::max(want.size(), have.size()); ++i) {
        if (i < want.size() && i < have.size() && want[i] == have[i]) continue;
        c.outcome = StructureCheck::Invalid;
        auto show = [](const auto& v, std::size_t i) { return i < v.size() ? v[i].first + " " + v[i].second : std::string("nothing"); };
        c.detail = "column " + std::to_string(i) + " is " + show(have, i) + ", the layout has " + show(want, i);
        return c;
    }
    // Texts must compare in the Bosnian order, or the file's order is another.
    for (const auto& f : q.layout().fields) {
        if (!isText(f)) continue;
        const char* coll = nullptr;
        if (sqlite3_table_column_metadata(db, "main", q.layout().label.c_str(), f.name.c_str(), nullptr, &coll, nullptr, nullptr, nullptr) !=
                SQLITE_OK ||
            !coll || sqlite3_stricmp(coll, sql::kCollation) != 0) {
            c.outcome = StructureCheck::Invalid;
            c.detail = "column " + f.name + " compares as " + (coll ? coll : "?") + ", the layout as " + sql::kCollation;
            return c;
        }
    }

    // Indexes that SQLite makes by itself for a constraint have no SQL text and are left out, as
    // they are not among the layout's keys.
    sql::Stmt idx(db, "SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL");
    if (!idx.ok()) { c.outcome = StructureCheck::Failed; c.rc = idx.prepareCode(); return c; }
    sqlite3_bind_text(idx, 1, q.layout().label.c_str(), -1, SQLITE_TRANSIENT);
    std::map<std::string, std::string> haveIdx;
    while ((rc = sqlite3_step(idx)) == SQLITE_ROW)
        haveIdx[reinterpret_cast<const char*>(sqlite3_column_text(idx, 0))] = reinterpret_cast<const char*>(sqlite3_column_text(idx, 1));
    if (rc != SQLITE_DONE) { c.outcome = StructureCheck::Failed; c.rc = rc; return c; }
    auto wantIdx = q.createIndexes();
    // The keys agree only if the number is equal and each wanted name has the very same CREATE
    // text. A surplus index or different spelling is enough to have them built again.
    bool same = haveIdx.size() == wantIdx.size();
    for (const auto& [name, ddl] : wantIdx) {
        auto it = haveIdx.find(name);
        if (it == haveIdx.end() || it->second != ddl) same = false;
    }
    if (!same) c.outcome = StructureCheck::KeysDiffer;
    return c;
}

// Drops whatever indexes the table has and builds the layout's keys again.
int rebuildKeys(sqlite3* db, const sql::LayoutSql& q) {
    // Dropping and building happen in one transaction, so after a failure the old indexes are back
    // and other stations never see the table without its keys.
    int rc = sql::exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    std::vector<std::string> names;
    {
        // The names are collected first and the statement ends with this block, because SQLite
        // refuses DROP INDEX while a read on the connection is still running.
        sql::Stmt idx(db, "SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL");
        if (!idx.ok()) rc = idx.prepareCode();
        else {
            sqlite3_bind_text(idx, 1, q.layout().label.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(idx) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(idx, 0)));
        }
    }
    for (const auto& n : names)
        if (rc == SQLITE_OK) rc = sql::exec(db, ("DROP INDEX " + sql::quoted(n)).c_str());
    for (const auto& [name, ddl] : q.createIndexes())
        if (rc == SQLITE_OK) rc = sql::exec(db, ddl.c_str());
    if (rc == SQLITE_OK) rc = sql::exec(db, "COMMIT");
    if (rc != SQLITE_OK) sql::exec(db, "ROLLBACK");
    return rc;
}

} // namespace

// Success shows only in storage_, which stays null after a failure; each of the three reports its
// own errors.
void FileInstance::physicalOpen() {
    switch (layout_.storage) {
    case StorageKind::Text: openText(); return;
    case StorageKind::Memory: openMemory(); return;
    case StorageKind::Keyed: openKeyed(); return;
    }
}

void FileInstance::openText() {
    const fs::path p = path();
    auto st = std::make_unique<Storage>(layout_);
    std::error_code ec;
    if (!p.parent_path().empty()) fs::create_directories(p.parent_path(), ec);
    if (ec) {
        errors().report(Msg::CreateFailed, args(name(), ec.message() + " (" + std::to_string(ec.value()) + ")"));
        return;
    }
    // Has to be asked before fopen, since mode "ab" creates a file that is not there. The answer
    // separates a failed creation, which is fatal, from an existing file that may only be read.
    bool existed = fs::exists(p, ec);
    st->text = std::fopen(p.string().c_str(), "ab");
    if (!st->text) {
        // Saved at once, as later calls may change errno.
        int err = errno;
        if (!existed) {
            errors().report(Msg::CreateFailed, args(name(), sysError(err)));
            return;
        }
        errors().report(Msg::AccessDenied, args(name()));
        st->readOnly = true;
    }
    storage_ = std::move(st);
}

void FileInstance::openMemory() {
    std::string err;
    // The keeper must come first: it makes the table, and the connection opened below only joins
    // the existing database.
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
    storage_ = std::move(st);
}

// Each round opens the file afresh and checks it, and a round that created, repaired or was denied
// something goes on to the next. A missing file is created in the first round and accepted in the
// second. Four rounds leave room for a denial, a creation and a repair before the final check;
// after that the open fails with SQLITE_CANTOPEN.
void FileInstance::openKeyed() {
    const fs::path p = path();
    const std::string nm = name();
    bool denied = false; // "Access Denied" was shown: open read-only
    for (int round = 0; round < 4; ++round) {
        auto st = std::make_unique<Storage>(layout_);
        std::error_code ec;
        if (!fs::exists(p, ec)) {
            int rc = sqlite3_open_v2(p.string().c_str(), &st->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            if (rc == SQLITE_OK) rc = setupConnection(st->db);
            if (rc == SQLITE_OK) rc = createSchema(st->db, st->q);
            if (rc != SQLITE_OK) {
                // Nothing is removed: another copy of the program may be
                // creating the same file at this moment. An empty file left
                // behind is created again at the next open.
                errors().report(Msg::CreateFailed, args(nm, sql::errorText(st->db, rc)));
                return;
            }
            continue; // check it like any other file
        }
        // The folder counts as well, because SQLite creates the rollback journal next to the file
        // when it writes.
        bool ro = denied || !writable(p) || !writable(p.parent_path().empty() ? fs::path(".") : p.parent_path());
        if (ro && !denied) {
            errors().report(Msg::AccessDenied, args(nm));
            denied = true;
        }
        // Without SQLITE_OPEN_CREATE here, a file that vanished since the check above is not
        // silently made as an empty one.
        int rc = sqlite3_open_v2(p.string().c_str(), &st->db, ro ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK) rc = setupConnection(st->db);
        if (rc != SQLITE_OK) {
            errors().report(Msg::OpenFailed, args(nm, sql::errorText(st->db, rc)));
            return;
        }
        // SQLite may open a file read-only although writing was asked for, so the connection
        // itself is asked. The next round then opens it read-only on purpose, and `denied` keeps
        // the message from being shown twice.
        if (!ro && sqlite3_db_readonly(st->db, "main") == 1) {
            errors().report(Msg::AccessDenied, args(nm));
            denied = true;
            continue;
        }
        st->readOnly = ro;

        StructureCheck c = checkStructure(st->db, st->q);
        switch (c.outcome) {
        case StructureCheck::Ok:
            if (!ro) sql::exec(st->db, "PRAGMA journal_mode=DELETE"); // a rollback journal is safe on a network share
            storage_ = std::move(st);
            return;
        case StructureCheck::Failed:
            // The low byte removes the extended part of the code: SQLITE_BUSY_RECOVERY is 261, and
            // 261 & 0xff is 5, which is SQLITE_BUSY.
            if ((c.rc & 0xff) == SQLITE_BUSY && !denied) {
                // Still locked after the recovery time: try read-only once.
                errors().report(Msg::AccessDenied, args(nm));
                denied = true;
                continue;
            }
            if ((c.rc & 0xff) == SQLITE_NOTADB) {
                errors().report(Msg::InvalidFile, invalidArgs(nm, std::to_string(c.rc), sqlite3_errstr(c.rc), "0", "not a data file"));
                return;
            }
            errors().report(Msg::OpenFailed, args(nm, sql::errorText(st->db, c.rc)));
            return;
        case StructureCheck::Missing:
            // An empty file is filled in place, which a read-only one does not allow; that case is
            // reported with SQLITE_READONLY.
            if (ro || (rc = createSchema(st->db, st->q)) != SQLITE_OK) {
                errors().report(Msg::CreateFailed, args(nm, sql::errorText(st->db, ro ? SQLITE_READONLY : rc)));
                return;
            }
            continue;
        case StructureCheck::Invalid:
            errors().report(Msg::InvalidFile, invalidArgs(nm, std::to_string(SQLITE_SCHEMA), "the file's fields differ from its layout", "0", c.detail));
            return;
        case StructureCheck::KeysDiffer:
            errors().report(Msg::InvalidKey, args(nm));
            // The user has been told already that the key is invalid. After a rebuild the next
            // round compares the indexes again before the file is accepted.
            rc = ro ? SQLITE_READONLY : rebuildKeys(st->db, st->q);
            if (rc != SQLITE_OK) {
                errors().report(Msg::KeyNotBuilt, args(nm, ro ? sql::errorText(rc) : sql::errorText(st->db, rc)));
                return;
            }
            continue;
        }
    }
    errors().report(Msg::OpenFailed, args(nm, sql::errorText(SQLITE_CANTOPEN)));
}

// --- reading ---

void FileInstance::set(int key) {
    if (key < 0 || key >= static_cast<int>(layout_.keys.size())) key = -1;
    key_ = key;
    cursor_->reset(Cursor::Anchor::Start);
}

// Takes a copy of the buffer, so the caller may change it before the first read. A component count
// that is negative or too large means all of them, and 0 is the same as starting at the beginning.
void FileInstance::setFrom(int key, int components) {
    if (key < 0 || key >= static_cast<int>(layout_.keys.size())) { set(-1); return; }
    key_ = key;
    const int n = static_cast<int>(layout_.keys[static_cast<std::size_t>(key)].components.size());
    if (components < 0 || components > n) components = n;
    auto& c = *cursor_;
    c.reset(components == 0 ? Cursor::Anchor::Start : Cursor::Anchor::From);
    c.components = components;
    auto* b = static_cast<const std::uint8_t*>(buffer_);
    c.rec.assign(b, b + layout_.structSize);
}

// Makes the record in the buffer the current place, with row_ deciding among equal keys. The batch
// is dropped, so the next read sees the file as it is after a write.
void FileInstance::anchorAtBuffer() {
    auto& c = *cursor_;
    c.reset(Cursor::Anchor::After);
    auto* b = static_cast<const std::uint8_t*>(buffer_);
    c.rec.assign(b, b + layout_.structSize);
    c.row = row_;
}

// Looks up the full key value found in the buffer. A hit fills the buffer and sets the place for
// next() and previous(); a miss leaves the buffer alone and gives no message. The key becomes the
// current one in both cases.
bool FileInstance::fetch(int key) {
    if (!usable() || !storage_->db || key < 0 || key >= static_cast<int>(layout_.keys.size())) return false;
    Storage& s = *storage_;
    const int n = static_cast<int>(layout_.keys[static_cast<std::size_t>(key)].components.size());
    int rc;
    // This shares its id with the ascending walk over all components without a bound, so both
    // texts must be interchangeable: the key values first, then the limit, which is 1 here.
    sqlite3_stmt* st = s.stmt(Storage::walkId(key, n, sql::Bound::None, false), [&] { return s.q.fetch(key); }, rc);
    key_ = key;
    if (st) {
        sql::Use use(st);
        int idx = bindKey(st, 1, layout_, key, n, buffer_, s.scratch);
        sqlite3_bind_int64(st, idx, 1);
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            readRow(st, layout_, buffer_, row_, rev_);
            anchorAtBuffer();
            return true;
        }
    }
    if (rc == SQLITE_DONE) {
        setFrom(key, -1); // next() goes on from where the value would be
        return false;
    }
    // A lock that outlasted the waiting time is told apart from other failures, as it means that
    // another station holds the record.
    errors().report((rc & 0xff) == SQLITE_BUSY ? Msg::RecordHeld : Msg::RetrievalFailed,
                    args(name(), sql::errorText(s.db, rc)));
    return false;
}

// Reads the next batch in direction `dir` from the anchor. Needs a valid key_ and an open
// database, which step() sees to. True with n at 0 means that there are no more records that way.
bool FileInstance::fill(int dir) {
    Storage& s = *storage_;
    auto& c = *cursor_;
    const std::size_t size = layout_.structSize;
    // Must come first: the last record handed out becomes the anchor before the batch is
    // overwritten.
    c.settle(size);
    const int n = static_cast<int>(layout_.keys[static_cast<std::size_t>(key_)].components.size());
    const bool fwd = dir > 0;
    const sql::Bound strict = fwd ? sql::Bound::Greater : sql::Bound::Less;

    // The queries, in order, that together read on from the anchor: first
    // the rest of the records equal to it, then those after each shorter
    // prefix (see sql::Bound for why it is split).
    struct Level { int equal; sql::Bound bound; };
    // Take a key of two components and an anchor after the record (3, 7) in row 12, going forward.
    // The levels are 3 and 7 with a row above 12, then 3 with a second value above 7, then a first
    // value above 3. Run in this order they give one ascending sequence. Going backward each bound
    // is turned round and the order is descending.
    std::vector<Level> levels;
    switch (c.anchor) {
    case Cursor::Anchor::Start: levels.push_back({0, sql::Bound::None}); break;
    case Cursor::Anchor::From:
        levels.push_back({c.components, sql::Bound::None});
        for (int j = c.components - 1; j >= 0; --j) levels.push_back({j, strict});
        break;
    case Cursor::Anchor::After:
    case Cursor::Anchor::AtOrAfter:
        // Only a restored place read forward includes its own record; previous() always leaves it
        // out.
        levels.push_back({n, c.anchor == Cursor::Anchor::AtOrAfter && fwd ? sql::Bound::GreaterEq : strict});
        for (int j = n - 1; j >= 0; --j) levels.push_back({j, strict});
        break;
    }

    const std::size_t want = c.batch;
    // The buffers only grow, so later batches of the same size need no new memory.
    if (c.images.size() < want * size) c.images.resize(want * size);
    if (c.rows.size() < want) { c.rows.resize(want); c.revs.resize(want); }
    std::size_t got = 0;
    ReadScope readScope(s, levels.size() > 1);
    for (const Level& lv : levels) {
        if (got >= want) break;
        int rc;
        sqlite3_stmt* st = s.stmt(Storage::walkId(key_, lv.equal, lv.bound, !fwd), [&] { return s.q.walk(key_, lv.equal, lv.bound, !fwd); }, rc);
        if (!st) {
            errors().report(Msg::RetrievalFailed, args(name(), sql::errorText(s.db, rc)));
            return false;
        }
        sql::Use use(st);
        const void* anchorRec = c.rec.data();
        int idx = 1;
        if (c.anchor != Cursor::Anchor::Start) {
            idx = bindKey(st, idx, layout_, key_, lv.equal, anchorRec, s.scratch);
            // With all components equal the row number is the bound; otherwise it is the component
            // right after the equal ones.
            if (lv.bound != sql::Bound::None) {
                if (lv.equal == n) {
                    sqlite3_bind_int64(st, idx++, c.row);
                } else {
                    const KeyDesc& k = layout_.keys[static_cast<std::size_t>(key_)];
                    bindField(st, idx++, anchorRec, layout_.fields[static_cast<std::size_t>(k.components[static_cast<std::size_t>(lv.equal)])], s.scratch);
                }
            }
        }
        // Each level asks only for what is still lacking: if the first gives 5 of 16, the second
        // is limited to 11.
        sqlite3_bind_int64(st, idx, static_cast<std::int64_t>(want - got));
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            readRow(st, layout_, c.images.data() + got * size, c.rows[got], c.revs[got]);
            ++got;
        }
        // n and pos are still 0 from settle(), so after a failure the anchor holds and the next
        // call starts from the same place.
        if (rc != SQLITE_DONE) {
            errors().report((rc & 0xff) == SQLITE_BUSY ? Msg::RecordHeld : Msg::RetrievalFailed,
                            args(name(), sql::errorText(s.db, rc)));
            return false;
        }
    }
    c.dir = dir;
    c.n = got;
    c.pos = 0;
    c.batch = std::min(c.batch * 4, kMaxBatch);
    return true;
}

// False means the end of the file or a failure, and readFailed_ tells which. At the end the buffer
// keeps the last record.
bool FileInstance::step(int dir) {
    readFailed_ = false;
    if (!usable() || !storage_->db) {
        readFailed_ = true;
        return false;
    }
    if (key_ < 0) {
        if (layout_.keys.empty()) return false;
        set(std::max(layout_.primaryKey(), 0));
    }
    auto& c = *cursor_;
    // A batch read in the other direction is of no use. After records 1, 2 and 3 were read
    // forward, previous() settles on 3 and reads 2.
    if (c.dir != dir || c.pos >= c.n) {
        if (!fill(dir)) {
            readFailed_ = true;
            return false;
        }
        // The anchor stays on the last record, so a later call looks again and finds records added
        // behind it in the meantime.
        if (c.n == 0) return false;
    }
    const std::size_t size = layout_.structSize;
    // The record may have been read some time ago with its batch. Its revision comes along, so
    // update() notices if it has changed since.
    std::memcpy(buffer_, c.images.data() + c.pos * size, size);
    row_ = c.rows[c.pos];
    rev_ = c.revs[c.pos];
    ++c.pos;
    return true;
}

bool FileInstance::next() { return step(+1); }
bool FileInstance::previous() { return step(-1); }

// Fetches the current record again by its row number without moving the cursor. With row_ at 0 no
// query runs, and the message is the same as for a record that has been deleted.
bool FileInstance::reread() {
    if (!usable() || !storage_->db) return false;
    Storage& s = *storage_;
    int rc = SQLITE_DONE;
    if (row_ != 0) {
        sqlite3_stmt* st = s.stmt(Storage::ByRow, [&] { return s.q.byRow(); }, rc);
        if (st) {
            sql::Use use(st);
            sqlite3_bind_int64(st, 1, row_);
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                readRow(st, layout_, buffer_, row_, rev_);
                return true;
            }
        }
    }
    if (rc == SQLITE_DONE)
        errors().report(Msg::RetrievalChanged, args(name(), kRecordGone));
    else
        errors().report((rc & 0xff) == SQLITE_BUSY ? Msg::RecordHeld : Msg::RetrievalFailed,
                        args(name(), sql::errorText(s.db, rc)));
    return false;
}

// Prefers the record last handed out, as the anchor still points before the batch. At the very
// start only the key is saved.
Position FileInstance::savePosition() const {
    Position p;
    p.key = key_;
    const auto& c = *cursor_;
    const std::size_t size = layout_.structSize;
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

// After this next() gives the saved record itself once more, or the one following its place if it
// was deleted. A record image of another size than the layout's is not used, and reading starts
// from the beginning.
void FileInstance::restorePosition(const Position& p) {
    key_ = p.key;
    auto& c = *cursor_;
    if (p.key < 0) { c.reset(Cursor::Anchor::Start); return; }
    if (p.row != 0 && p.record.size() == layout_.structSize) {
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

std::int64_t FileInstance::records() {
    if (!usable()) return 0;
    Storage& s = *storage_;
    if (!s.db) {
        // A text file: its lines.
        std::FILE* f = std::fopen(path().string().c_str(), "rb");
        if (!f) return 0;
        std::int64_t lines = 0;
        // Starting with '\n' makes an empty file count as 0 lines. A last line without a line end
        // still counts: "a\nb" has one '\n' and gives 1 + 1 = 2.
        int ch, last = '\n';
        while ((ch = std::fgetc(f)) != EOF) { if (ch == '\n') ++lines; last = ch; }
        std::fclose(f);
        return lines + (last != '\n' ? 1 : 0);
    }
    int rc;
    sqlite3_stmt* st = s.stmt(Storage::Count, [&] { return s.q.count(); }, rc);
    if (!st) return 0;
    sql::Use use(st);
    if ((rc = sqlite3_step(st)) == SQLITE_ROW) return sqlite3_column_int64(st, 0);
    errors().report((rc & 0xff) == SQLITE_BUSY ? Msg::RecordHeld : Msg::RetrievalFailed, args(name(), sql::errorText(s.db, rc)));
    return 0;
}

// --- writing ---

std::string FileInstance::checkValues() const {
    for (const auto& f : layout_.fields) {
        // The name only when there is something to say: this runs on every write.
        auto field = [&] { return layout_.prefix + ":" + f.name; };
        if (f.kind == FieldKind::Decimal) {
            Decimal d = Decimal::fromCents(getInt(buffer_, f));
            if (!d.fits(f.capacity))
                return field() + " " + d.plain() + " does not fit its " + std::to_string(f.capacity) + " digits";
        } else if (isText(f)) {
            std::string_view v = getText(buffer_, f);
            // Windows-1250 has one byte per character, so bytes and characters can be compared
            // directly.
            if (v.size() > f.capacity)
                return field() + " is longer than its " + std::to_string(f.capacity) + " characters";
            for (char ch : v)
                if (undefinedCp1250(static_cast<unsigned char>(ch)) || ch == '\0')
                    return field() + " holds a character that Windows-1250 does not have";
        }
    }
    return {};
}

// Finds out which primary key caused a constraint failure, so that the message can name it.
// exceptRow keeps the record from being taken for its own duplicate. The result is -1 if no such
// key shows a match, and callers then report the plain error.
int FileInstance::findDuplicate(std::int64_t exceptRow) {
    Storage& s = *storage_;
    for (std::size_t k = 0; k < layout_.keys.size(); ++k) {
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

std::int64_t FileInstance::revisionOf(std::int64_t row) {
    Storage& s = *storage_;
    int rc;
    sqlite3_stmt* st = s.stmt(Storage::RevOf, [&] { return "SELECT \"_rev\" FROM " + s.q.table() + " WHERE \"_row\" = ?"; }, rc);
    if (!st) return 0;
    sql::Use use(st);
    sqlite3_bind_int64(st, 1, row);
    return sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
}

// Completes a record reserved by reserveAutoNumber() if there is one, and otherwise adds a new
// one. On success the buffer's record is the current one, with its row and revision known, so
// update() can follow directly.
bool FileInstance::insert() {
    if (!usable()) return false;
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
    WriteScope w(s);
    if (!w.open()) {
        errors().report(Msg::InsertFailed, args(nm, w.err));
        return false;
    }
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
            done = rc == SQLITE_DONE && sqlite3_changes(s.db) == 1;
        }
    }
    std::int64_t row = reservedRow_;
    // rc is still SQLITE_DONE when there was no reservation or when overwriting hit no row. A real
    // error in the overwrite skips this and is reported below.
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
        // The text is taken before findDuplicate() runs its own queries, which would replace the
        // connection's message, and the search comes before the rollback.
        std::string e = sql::errorText(s.db, rc);
        int dup = (rc & 0xff) == SQLITE_CONSTRAINT ? findDuplicate(reservedRow_) : -1;
        w.rollback();
        if (dup >= 0)
            errors().report(Msg::DuplicateKey, keyArgs(nm, layout_.keys[static_cast<std::size_t>(dup)].written));
        else
            errors().report(Msg::InsertFailed, args(nm, e));
        return false;
    }
    // Read inside the transaction, so that no other station can raise the revision in between.
    std::int64_t rev = revisionOf(row);
    if (!w.commit()) {
        errors().report(Msg::InsertFailed, args(nm, w.err));
        return false;
    }
    // The reservation is given up only after the commit; if that fails, the next try still
    // completes the same row.
    reservedRow_ = 0;
    row_ = row;
    rev_ = rev;
    if (key_ >= 0) anchorAtBuffer();
    return true;
}

// Writes the buffer over the current record, provided that it still has the revision it was read
// with. Otherwise another station came first, and nothing is written.
bool FileInstance::update() {
    if (!usable()) return false;
    Storage& s = *storage_;
    const std::string nm = name();
    if (!s.db) {
        errors().report(Msg::UpdateFailed, args(nm, kNotKeyed));
        return false;
    }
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
        int idx = bindRecord(st, layout_, buffer_, s.scratch);
        // Row number and revision follow the fields as the last two parameters. A row with another
        // revision does not match, and the count of changed rows is then 0.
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
    // Must match the step by which the statement raises the stored revision; otherwise the next
    // update of the same record would look like a change by another station.
    ++rev_;
    if (key_ >= 0) anchorAtBuffer();
    return true;
}

// Deletes the current record by row number, whatever its revision. After a failure the user may
// try again, and the loop ends with a success, a No or a Cancel.
bool FileInstance::remove(bool confirm) {
    if (!usable()) return false;
    Storage& s = *storage_;
    const std::string nm = name();
    if (confirm && errors().report(Msg::ConfirmDelete) != Button::Yes) return false;
    for (;;) {
        std::string e;
        if (!s.db) e = kNotKeyed;
        else if (row_ == 0) e = kNoRecordRead;
        else if (s.readOnly) e = sql::errorText(SQLITE_READONLY);
        else {
            // Lives only inside this branch, so the transaction is undone and its lock released
            // before the questions below wait for the user.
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
                // A delete that hits no row is no error for SQLite; this code marks it so that the
                // message says the record no longer exists.
                if (rc == SQLITE_DONE && sqlite3_changes(s.db) == 0) rc = SQLITE_NOTFOUND; // gone already
            }
            if (rc == SQLITE_DONE && w.commit()) {
                if (key_ >= 0) {
                    // Walk on from the deleted record's place.
                    auto& c = *cursor_;
                    // The image in the batch has the key values as they were read, while the
                    // buffer may have been edited since. The buffer serves only when the current
                    // record did not come from the batch.
                    if (c.pos > 0 && c.rows[c.pos - 1] == row_) c.settle(layout_.structSize);
                    else anchorAtBuffer();
                }
                if (reservedRow_ == row_) reservedRow_ = 0;
                // Without a row number a following update() or remove() is refused rather than
                // aimed at the deleted record.
                row_ = rev_ = 0;
                return true;
            }
            // SQLITE_DONE can only arrive here when the commit failed, so the reason is in the
            // scope.
            e = rc == SQLITE_DONE ? w.err : rc == SQLITE_NOTFOUND ? kRecordGone : sql::errorText(s.db, rc);
        }
        errors().report(Msg::DeleteFailed, args(nm, e));
        if (errors().report(Msg::DeleteRetry) != Button::Yes) return false;
    }
}

// Takes the highest number plus one and at once adds an otherwise empty record with it, which
// insert() later completes. This way the number is taken while the user is still typing. Three
// attempts are made before the user is asked whether to go on.
bool FileInstance::reserveAutoNumber() {
    if (!usable()) return false;
    Storage& s = *storage_;
    const std::string nm = name();
    int key = -1;
    for (std::size_t k = 0; k < layout_.keys.size(); ++k)
        if (layout_.keys[k].autoNumber) { key = static_cast<int>(k); break; }
    if (key < 0 || !s.db) {
        errors().report(Msg::InsertFailed, args(nm, kNoAutoNumber));
        return false;
    }
    const KeyDesc& kd = layout_.keys[static_cast<std::size_t>(key)];
    const FieldDesc& f = layout_.fields[static_cast<std::size_t>(kd.components[0])];
    for (;;) {
        std::string e;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (s.readOnly) { e = sql::errorText(SQLITE_READONLY); continue; }
            // The write lock is held from reading the highest number to adding the record, so two
            // stations cannot get the same one. A `continue` ends the scope and undoes the
            // attempt.
            WriteScope w(s);
            if (!w.open()) { e = w.err; continue; }
            int rc;
            // Stays 0 if the query gives no row, and the first number is then 1.
            std::int64_t top = 0;
            sqlite3_stmt* hi = s.stmt(Storage::highestId(key), [&] { return s.q.highest(key); }, rc);
            if (!hi) { e = sql::errorText(s.db, rc); continue; }
            {
                sql::Use use(hi);
                rc = sqlite3_step(hi);
                if (rc == SQLITE_ROW) top = sqlite3_column_int64(hi, 0);
                else if (rc != SQLITE_DONE) { e = sql::errorText(s.db, rc); continue; }
            }
            // The number must fit 32 bits: with 2147483647 in use there is no next one, and the
            // attempt counts as failed.
            if (top >= INT32_MAX) { e = sql::errorText(SQLITE_FULL); continue; }
            // Whatever the caller had in the buffer is gone after this, so fields must be filled
            // after the reservation and not before.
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
            // Relies on a new row starting with revision 1.
            rev_ = 1;
            return true;
        }
        if (errors().report(Msg::AutoIncrement, keyArgs(nm, kd.written, e)) != Button::Yes) return false;
    }
}

void FileInstance::releaseReserved() {
    if (reservedRow_ == 0 || !usable()) return;
    dropReserved();
}

// The reservation is forgotten first, so it is tried only once. Failures give no message, as this
// also runs while a file is being closed.
void FileInstance::dropReserved() {
    std::int64_t row = reservedRow_;
    reservedRow_ = 0;
    if (row == 0) return;
    // The buffer's record is the one being deleted, so it must not be updated any more.
    if (row_ == row) row_ = rev_ = 0;
    if (!storage_ || !storage_->db || storage_->readOnly) return;
    Storage& s = *storage_;
    WriteScope w(s);
    if (!w.open()) return;
    int rc;
    if (sqlite3_stmt* st = s.stmt(Storage::Delete, [&] { return s.q.deleteRow(); }, rc)) {
        sql::Use use(st);
        sqlite3_bind_int64(st, 1, row);
        if (sqlite3_step(st) == SQLITE_DONE) w.commit();
    }
}

// --- text files ---

bool FileInstance::append() {
    if (!usable()) return false;
    // insert() sends text files here and this sends all others there, so the two never call each
    // other in a circle.
    if (layout_.storage != StorageKind::Text) return insert();
    Storage& s = *storage_;
    if (std::string bad = checkValues(); !bad.empty()) {
        errors().report(Msg::InsertFailed, args(name(), bad));
        return false;
    }
    if (!s.text) {
        errors().report(Msg::InsertFailed, args(name(), sysError(EACCES)));
        return false;
    }
    std::string line;
    // Only the first text field of the layout is written; other fields do not get into the file.
    for (const auto& f : layout_.fields)
        if (isText(f)) { line = getText(buffer_, f); break; }
    line += "\r\n";
    errno = 0;
    // Flushed line by line, so that records(), which opens the file a second time, counts the line
    // at once.
    if (std::fwrite(line.data(), 1, line.size(), s.text) != line.size() || std::fflush(s.text) != 0) {
        // A short write need not set errno, so EIO stands in for a missing reason.
        int err = errno ? errno : EIO;
        std::clearerr(s.text);
        errors().report(Msg::InsertFailed, args(name(), sysError(err)));
        return false;
    }
    return true;
}

bool FileInstance::truncate() {
    if (!usable()) return false;
    Storage& s = *storage_;
    if (layout_.storage != StorageKind::Text || !s.text) {
        errors().report(Msg::UpdateFailed, args(name(), sysError(EACCES)));
        return false;
    }
    // The append handle is closed first, then the file is emptied and opened for appending again.
    // If one of the opens fails, s.text stays null and append() refuses from then on.
    std::fclose(s.text);
    s.text = std::fopen(path().string().c_str(), "wb"); // empties it
    if (s.text) {
        std::fclose(s.text);
        s.text = std::fopen(path().string().c_str(), "ab");
    }
    if (!s.text) {
        errors().report(Msg::UpdateFailed, args(name(), sysError(errno)));
        return false;
    }
    return true;
}

// --- transactions ---

bool FileInstance::beginTransaction() {
    if (!usable()) return false;
    Storage& s = *storage_;
    std::string e;
    if (!s.db) e = kNotKeyed;
    else if (s.explicitTx) e = kTransactionOpen;
    else if (s.readOnly) e = sql::errorText(SQLITE_READONLY);
    else {
        sqlite3_busy_timeout(s.db, kTransactionWaitMs);
        int rc = sql::exec(s.db, "BEGIN IMMEDIATE");
        sqlite3_busy_timeout(s.db, kLockRecoveryMs);
        if (rc == SQLITE_OK) {
            // From here on each WriteScope on this storage joins in instead of starting its own
            // transaction.
            s.explicitTx = true;
            // A large transaction keeps its pages in memory until the commit
            // rather than writing them out (and syncing) on the way.
            sql::exec(s.db, kLargeCache);
            return true;
        }
        e = sql::errorText(s.db, rc);
    }
    errors().report(Msg::TransactionCancelled, args(name(), e));
    return false;
}

// Ends the transaction in either case: if storing fails, everything is undone before the message
// appears.
bool FileInstance::commitTransaction() {
    if (!storage_ || !storage_->explicitTx) return false;
    Storage& s = *storage_;
    if (sqlite3_get_autocommit(s.db)) { // undone already by SQLite after an error
        // There is nothing left for SQLite to undo, but the flag, the cache size and the cursor
        // still have to be put back.
        rollbackTransaction();
        errors().report(Msg::UpdateFailed, args(name(), kTransactionUndone));
        return false;
    }
    int rc = sql::exec(s.db, "COMMIT");
    if (rc == SQLITE_OK) {
        s.explicitTx = false;
        sql::exec(s.db, kNormalCache);
        return true;
    }
    std::string e = sql::errorText(s.db, rc);
    rollbackTransaction();
    errors().report(Msg::UpdateFailed, args(name(), e));
    return false;
}

// Does nothing without an open transaction. A record reserved inside it is gone with the rest, so
// its number is forgotten. settle() drops the batch, which may hold records that were just undone,
// and keeps the place.
void FileInstance::rollbackTransaction() {
    if (!storage_ || !storage_->explicitTx) return;
    sql::exec(storage_->db, "ROLLBACK");
    sql::exec(storage_->db, kNormalCache);
    storage_->explicitTx = false;
    reservedRow_ = 0;
    cursor_->settle(layout_.structSize);
}

bool FileInstance::inTransaction() const { return storage_ && storage_->explicitTx; }

Transaction::Transaction(FileInstance& f) : f_(f) { active_ = f.beginTransaction(); }

// A scope left by an early return or an exception without commit() undoes its writes.
Transaction::~Transaction() {
    if (active_) f_.rollbackTransaction();
}

bool Transaction::commit() {
    if (!active_) return false;
    // Cleared before the attempt, because commitTransaction() rolls back by itself when it fails
    // and the destructor must not do so again.
    active_ = false;
    return f_.commitTransaction();
}

// --- the station ---

StationBase::StationBase(fs::path dataDir) : dataDir_(std::move(dataDir)) {}

// Closes the files still attached; they take themselves out of files_ in their own destructor.
StationBase::~StationBase() { closeAll(); }

FileInstance* StationBase::find(std::string_view label) const {
    for (auto* f : files_)
        if (f->layout().label == label) return f;
    return nullptr;
}

// Looks at each relation from both sides and returns the files at the other end that this station
// has. A file related to itself or through several relations is not listed twice.
std::vector<FileInstance*> StationBase::related(const FileInstance& f) const {
    std::vector<FileInstance*> out;
    if (!relations_) return out;
    const std::string& label = f.layout().label;
    auto add = [&](const std::string& other) {
        FileInstance* o = find(other);
        if (o && o != &f && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    };
    for (const auto& r : *relations_) {
        if (r.parent == label) add(r.child);
        if (r.child == label) add(r.parent);
    }
    return out;
}

bool StationBase::relationsAdded(const FileInstance& f) const {
    return std::find(added_.begin(), added_.end(), &f) != added_.end();
}

// Collects the files that come into use together with f. With relations A to B and B to C, opening
// A first counts only B, as B's own relations are not known yet. Once B has been opened too,
// opening A counts B and C. `seen` begins with f, so circles end and f is not counted for itself.
std::vector<FileInstance*> StationBase::countOnOpen(FileInstance& f) {
    if (!relationsAdded(f)) added_.push_back(&f);
    std::vector<FileInstance*> counted;
    std::vector<const FileInstance*> seen{&f};
    std::vector<const FileInstance*> todo{&f};
    while (!todo.empty()) {
        const FileInstance* cur = todo.back();
        todo.pop_back();
        for (FileInstance* r : related(*cur)) {
            if (std::find(seen.begin(), seen.end(), r) != seen.end()) continue;
            seen.push_back(r);
            counted.push_back(r);
            // Through a related file only when its own relations are known here.
            if (relationsAdded(*r)) todo.push_back(r);
        }
    }
    return counted;
}

// Sets the counts to zero directly instead of calling close(), as the counts through relations
// fall away together. The files stay attached and can be opened again.
void StationBase::closeAll() {
    for (auto* f : files_) {
        f->openSets_.clear();
        f->count_ = 0;
        f->physicalClose();
    }
}

} // namespace tolvera
