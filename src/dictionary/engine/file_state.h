#pragma once
// Inside the storage engine: what one file instance holds besides its
// buffer (the physical open and its prepared statements, the place in key
// order with the batch read ahead), the write scope, and the helpers the
// engine's files share. Nothing outside src/dictionary/engine includes this.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "dictionary/error_manager.h"
#include "dictionary/file.h"
#include "dictionary/record_access.h"
#include "dictionary/sqlite_db.h"
#if TOLVERA_HAS_SERVER
#include "dictionary/server_db.h"
#endif

namespace tolvera {

namespace engine {

// Lock recovery time: how long an open or a read waits for another
// station's lock before giving up.
inline constexpr int kLockRecoveryMs = 10000;
// The wait to start a transaction.
inline constexpr int kTransactionWaitMs = 2000;
// Reads come in batches so that no statement stays open between calls (an
// open read holds a lock that would keep other stations from writing). The
// first batch is small, as a lookup needs one record and a page of a list
// a few; each following one is four times larger.
inline constexpr std::size_t kFirstBatch = 4;
inline constexpr std::size_t kMaxBatch = 512;
// Page cache of a connection (in KiB, taken only as used). A Transaction
// larger than it writes pages out before its commit (the journal holding
// what they were), so its memory does not grow with the transaction.
inline constexpr const char* kNormalCache = "PRAGMA cache_size=-16384";
// While an empty file is filled with its keys deferred (deferKeys), and
// while they are built.
inline constexpr const char* kSortCache = "PRAGMA cache_size=-4096";

inline MsgArgs args(std::string file, std::string errorText = {}) {
    MsgArgs a;
    a.file = std::move(file);
    a.errorText = std::move(errorText);
    return a;
}

inline MsgArgs keyArgs(std::string file, std::string key, std::string errorText = {}) {
    MsgArgs a = args(std::move(file), std::move(errorText));
    a.key = std::move(key);
    return a;
}

inline MsgArgs invalidArgs(std::string file, std::string code, std::string error, std::string fileCode, std::string fileError) {
    MsgArgs a = args(std::move(file));
    a.errorCode = std::move(code);
    a.error = std::move(error);
    a.fileErrorCode = std::move(fileCode);
    a.fileError = std::move(fileError);
    return a;
}

// Failures of our own making, in the form of %ErrorText.
inline const std::string kNoRecordRead = "no record has been read (0)";
inline const std::string kRecordGone = "the record no longer exists (0)";
inline const std::string kNotKeyed = "the file has no records to change (0)";
inline const std::string kNoAutoNumber = "the file has no automatically numbered key (0)";
inline const std::string kTransactionOpen = "a transaction is already open on the file (0)";
inline const std::string kTransactionUndone = "the transaction was undone after an earlier error (0)";
inline const std::string kSnapshotOpen = "the file is being read as one state for a run (0)";

inline std::string sysError(int err) { return std::string(std::strerror(err)) + " (" + std::to_string(err) + ")"; }
inline std::string sysError(const std::error_code& ec) { return ec.message() + " (" + std::to_string(ec.value()) + ")"; }

// --- values between a record and SQLite (values.cpp) ---

// Binds one field of a record (texts as UTF-8).
void bindField(sqlite3_stmt* s, int idx, const void* rec, const FieldDesc& f, std::string& scratch);
// Binds the first `n` components of `key` from a record; returns the next index.
int bindKey(sqlite3_stmt* s, int idx, const Layout& l, int key, int n, const void* rec, std::string& scratch);
// Binds every field in layout order from 1; returns the next index.
int bindRecord(sqlite3_stmt* s, const Layout& l, const void* rec, std::string& scratch);
// A result row (the fields, then row and revision) into a record. Every
// value is checked against its field's type and capacity, as a file written
// by another program may hold anything: false when one does not fit, with
// `why` naming the record and the field (the record is then partly filled).
// With `columns`, the row holds only those fields (column i the field
// columns[i]; the primary key's among them), then row and revision.
// The row's columns begin at `offset` (a record joined to another's).
bool readRow(sqlite3_stmt* s, const Layout& l, void* rec, std::int64_t& row, std::int64_t& rev, std::string& why,
             const std::vector<int>* columns = nullptr, int offset = 0);
// One field's value from one record into another.
void copyField(void* dst, const void* src, const FieldDesc& f);
// The fields a read of a few leaves out, blank or 0.
void blankFields(void* rec, const Layout& l, const std::vector<int>& blank);
// The least and the greatest value a whole-number field or date holds.
std::pair<std::int64_t, std::int64_t> fieldBounds(const FieldDesc& f);
// The fields a read of `fields` of `l` reads (those, the order's of `key`
// and the primary key's, in layout order) and those it leaves blank.
void fieldsToRead(const Layout& l, int key, const std::vector<int>& fields, std::vector<int>& read, std::vector<int>& blank);

#if TOLVERA_HAS_SERVER
// A result row of the server (the fields, then row and revision) into a
// record, every value checked as readRow checks it.
// With `columns`, the row holds only those fields; its columns begin at
// `offset` (a record joined to another's).
bool readServerRow(const PGresult* r, int tuple, const Layout& l, void* rec, std::int64_t& row, std::int64_t& rev, std::string& why,
                   const std::vector<int>* columns = nullptr, int offset = 0);
// One field of a record as a parameter (texts as UTF-8).
void addField(pg::Params& p, const void* rec, const FieldDesc& f, std::string& scratch);
#endif

// An insert refused: the unique key `dup` it duplicates (-1: none) goes to
// `duplicateKey` when the caller asked for it (insertUnlessDuplicate), else
// into "Duplicate Key Error"; with no duplicate, "Record Insert Error" with `err`.
inline void refuseInsert(const Layout& l, const std::string& file, int dup, int* duplicateKey, const std::string& err) {
    if (dup >= 0 && duplicateKey) *duplicateKey = dup;
    else if (dup >= 0) errors().report(Msg::DuplicateKey, keyArgs(file, l.keys[static_cast<std::size_t>(dup)].written));
    else errors().report(Msg::InsertFailed, args(file, err));
}

// --- a connection and the file's structure (structure.cpp) ---

// Extended codes, the wait for another station's lock and the collation.
// Nothing here reads the file, so nothing waits for a lock yet.
int setupConnection(sqlite3* db, int lockWaitMs = kLockRecoveryMs);
// The functions below that fail give SQLite's message for the failing
// statement in `err` (or a check's `detail`), read before anything after it
// could reset it.

// Creates the table and its keys, unless another station or program has
// just done so (the caller checks the structure afterwards).
int createSchema(sqlite3* db, const sql::LayoutSql& q, std::string& err);

struct StructureCheck {
    enum { Ok, Missing, Invalid, KeysDiffer, Failed } outcome = Ok;
    int rc = SQLITE_OK;
    std::string detail; // Invalid: what differs; Failed: SQLite's message
    // Ok: the indexes of the program's own that are missing or differ
    // (name, CREATE INDEX text).
    std::vector<std::pair<std::string, std::string>> ownToBuild;
};
StructureCheck checkStructure(sqlite3* db, const sql::LayoutSql& q);
// Drops whatever indexes the table has and builds the layout's keys and
// indexes again.
int rebuildKeys(sqlite3* db, const sql::LayoutSql& q, std::string& err);
// Builds the given indexes of the program's own (those another station has
// not built meanwhile), in one transaction.
int buildOwnIndexes(sqlite3* db, const std::vector<std::pair<std::string, std::string>>& indexes, std::string& err);

// --- the process-wide in-memory tables (memory_tables.cpp) ---

std::string memoryUri(const std::string& label);
// Creates the table and the connection that keeps it, once per process.
int ensureMemoryTable(const Layout& l, std::string& err);

// --- text files (text_file.cpp) ---

// The lines of a text file (a last line without CR LF counts); 0 when it
// can't be read.
std::int64_t textLines(const std::filesystem::path& p);

} // namespace engine

#if TOLVERA_HAS_SERVER
namespace engine {

// The snapshot of a station's files on one server: the state its first walk
// began with, on one connection, until the last of them ends its walk. A
// run that reads several files in snapshots (the VAT return's two books)
// reads one state of them all.
struct SharedSnapshot {
    std::unique_ptr<pg::Connection> conn;
    DataSource src;
    ~SharedSnapshot() {
        if (!conn) return;
        conn->exec("COMMIT");
        pg::giveBack(src, std::move(conn));
    }
};

// A keyed file on the office server: its SQL, where it lives, and the
// connection it holds while a Transaction or a snapshot is open. Outside
// them each operation takes a connection kept by the process and gives it
// back, so that a station's many files share a few.
struct ServerFile {
    ServerFile(const Layout& l, DataSource source) : q(l), src(std::move(source)) {}
    ~ServerFile() { letGo(); }
    ServerFile(const ServerFile&) = delete;
    ServerFile& operator=(const ServerFile&) = delete;
    void letGo() {
        if (held) pg::giveBack(src, std::move(held));
    }

    pg::ServerSql q;
    DataSource src;
    std::unique_ptr<pg::Connection> held;
    std::shared_ptr<SharedSnapshot> snapshot; // while a snapshot of its own is open
    pg::Params params;
    std::string scratch;
    std::int64_t lockKey = 0; // the advisory lock of the file's numbering

    // A file read with each record of a walk in a snapshot (joinOn): the
    // other's records of the batch read last, as each row brought them
    // (state 1 read, 0 none, -2 not readable, why in joinWhy).
    std::optional<pg::ServerSql::Join> join;
    FileInstance* joinOther = nullptr;
    std::vector<int> joinBlank;
    bool batchJoined = false;
    std::vector<std::uint8_t> joinImages;
    std::vector<std::int64_t> joinRows, joinRevs;
    std::vector<signed char> joinState;
    std::vector<std::string> joinWhy;

    // Filling a file that was empty when its Transaction began (deferKeys):
    // the table is locked against other writers, each unique key's values
    // added so far are known here, so a duplicate is found at once, and the
    // records go to the server in COPY batches.
    bool bulk = false;
    std::vector<std::unordered_set<std::string>> bulkKeys; // per unique key
    std::string copyRows; // COPY's text form, not yet sent
};

// The connection of one operation: the held one, or one taken for it.
class ServerUse {
public:
    explicit ServerUse(ServerFile& f) : f_(f) {
        if (f.held) c_ = f.held.get();
        else if (f.snapshot) c_ = f.snapshot->conn.get();
        else {
            own_ = pg::connect(f.src, err);
            c_ = own_.get();
        }
    }
    ~ServerUse() {
        if (own_) pg::giveBack(f_.src, std::move(own_));
    }
    ServerUse(const ServerUse&) = delete;
    ServerUse& operator=(const ServerUse&) = delete;
    explicit operator bool() const { return c_ != nullptr; }
    pg::Connection& operator*() const { return *c_; }
    pg::Connection* operator->() const { return c_; }
    std::string err; // why there is no connection

private:
    ServerFile& f_;
    std::unique_ptr<pg::Connection> own_;
    pg::Connection* c_ = nullptr;
};

} // namespace engine
#endif

// ---------------------------------------------------------------------------
// One physical open: a SQLite connection (keyed file or in-memory table) or
// an open text file, with the statements prepared on it.

class Storage {
public:
    explicit Storage(const Layout& l) : q(l) {}
    ~Storage() {
        std::string ignored; // an open that failed half way: nothing to report
        close(ignored);
    }

    // Closes the connection or the text file; false, with SQLite's or the
    // system's reason in `err`, when closing failed (it is let go all the same).
    bool close(std::string& err) {
        stmts.clear();
        fieldFetches.clear();
        byText.clear();
#if TOLVERA_HAS_SERVER
        server.reset();
#endif
        bool ok = true;
        if (db) {
            if (int rc = sqlite3_close(db); rc != SQLITE_OK) {
                err = sql::errorText(db, rc);
                ok = false;
                sqlite3_close_v2(db); // closes when what still holds it is done
            }
            db = nullptr;
        }
        if (text) {
            errno = 0;
            if (std::fclose(text) != 0) {
                err = engine::sysError(errno ? errno : EIO);
                ok = false;
            }
            text = nullptr;
        }
        return ok;
    }

    // A cached statement; nullptr after setting `rc` when it can't be
    // prepared. The text is made only the first time.
    template <class MakeSql>
    sqlite3_stmt* stmt(std::uint64_t id, MakeSql&& makeSql, int& rc) {
        auto it = stmts.find(id);
        if (it == stmts.end()) {
            sql::Stmt s(db, std::string(makeSql()));
            if (!s.ok()) { rc = s.prepareCode(); return nullptr; }
            it = stmts.emplace(id, std::move(s)).first;
        }
        rc = SQLITE_OK;
        return it->second.get();
    }

    enum Fixed : std::uint64_t { Insert = 1, Overwrite, Update, ByRow, Delete, Count, RevOf, Begin, Commit, Probe };
    static std::uint64_t walkId(int key, int equal, sql::Bound b, bool desc, int rangeField = -1, bool live = false) {
        std::uint64_t id = (static_cast<std::uint64_t>(key) * 64 + static_cast<std::uint64_t>(equal)) * 8 + static_cast<std::uint64_t>(b);
        id = (id * 2 + (desc ? 1 : 0)) * 1024 + static_cast<std::uint64_t>(rangeField + 1);
        return 1000 + id * 2 + (live ? 1 : 0);
    }
    static std::uint64_t selectionId(int key, int equal, bool desc, int rangeField) {
        return walkId(key, equal, sql::Bound::None, desc, rangeField) + (std::uint64_t{1} << 40);
    }
    static std::uint64_t outsideId(int key, int equal, int field) {
        return walkId(key, equal, sql::Bound::None, false, field) + (std::uint64_t{2} << 40);
    }
    static std::uint64_t dupId(int key) { return 100 + static_cast<std::uint64_t>(key); }
    static std::uint64_t highestId(int key) { return 200 + static_cast<std::uint64_t>(key); }

    sql::LayoutSql q;
    sqlite3* db = nullptr;
#if TOLVERA_HAS_SERVER
    std::unique_ptr<engine::ServerFile> server; // a keyed file on the office server
    bool onServer() const { return server != nullptr; }
#else
    static constexpr bool onServer() { return false; }
#endif
    // A keyed file or in-memory table, not a text file.
    bool keyed() const { return db != nullptr || onServer(); }
    bool readOnly = false;
    bool explicitTx = false; // a Transaction scope is open
    // Indexes dropped for the Transaction (deferKeys), built again at its commit.
    std::vector<std::pair<std::string, std::string>> deferred;
    int snapshots = 0;       // ReadSnapshot scopes open
    bool snapshotTx = false; // the outermost of them holds a read transaction of its own
    std::FILE* text = nullptr;
    std::vector<char> textBuffer; // the text file's, closed before it goes
    std::unordered_map<std::uint64_t, sql::Stmt> stmts;
    // Fetches of a few fields (FileInstance::fetchFields): by key and the
    // fields asked for, the fields read and those left blank.
    struct FieldFetch {
        sql::Stmt stmt;
        std::vector<int> columns, blank;
    };
    std::map<std::pair<int, std::vector<int>>, FieldFetch> fieldFetches;
    // A file read with each record of a live walk (FileInstance::joinOn),
    // attached to this connection under the name in `join.schema`.
    struct Joined {
        FileInstance* other = nullptr;
        sql::LayoutSql::Join join; // join.fields: the other's fields read
        std::vector<int> blank;    // the other's fields left blank
    };
    std::optional<Joined> joined;
    std::string attached; // the path of the file attached, if any
    std::vector<std::uint8_t> joinRecord;
    // The fields the walks of a snapshot read (FileInstance::readOnlyFields),
    // and a blank record the fields they leave out are taken from.
    std::optional<std::vector<int>> only;
    std::vector<std::uint8_t> blankRecord;
    // Statements of live walks whose text depends on a join or on the
    // fields read, by their text: a walk looks its own up once, when it starts.
    std::unordered_map<std::string, sql::Stmt> byText;
    sqlite3_stmt* stmtFor(const std::string& text, int& rc) {
        auto it = byText.find(text);
        if (it == byText.end()) {
            sql::Stmt s(db, text);
            if (!s.ok()) { rc = s.prepareCode(); return nullptr; }
            it = byText.emplace(text, std::move(s)).first;
        }
        rc = SQLITE_OK;
        return it->second.get();
    }
    std::string scratch;
    std::vector<std::uint8_t> record; // one record read before it is taken
};

// The place in the current key order and the batch read ahead.
//
// Inside a snapshot of its own, which holds the file's state (and its read
// lock) anyway, a walk instead steps one statement for as long as it goes
// on ("live"): one query for the whole walk, as a plain SELECT would run,
// and nothing read that the walk does not take. The anchor follows every
// record handed out, so the walk can go on in batches from there whenever
// the live statement is let go.
struct FileInstance::Cursor {
    // Where the next read starts when the batch is used up:
    //   Start      next() from the first record, previous() from the last;
    //   From       next() at or after the first `components` values, previous() at or before them;
    //   After      the record (values + row) was read: next() after it, previous() before it;
    //   AtOrAfter  a restored position: next() at it or after, previous() before it.
    enum class Anchor { Start, From, After, AtOrAfter };
    Anchor anchor = Anchor::Start;
    int components = 0;
    std::vector<std::uint8_t> rec; // key values of the anchor
    std::int64_t row = 0;

    // A walk set by setWithin: it stays within the first `within` key
    // values of the anchor (-1: the whole key order) and takes only the
    // records whose field `rangeField` lies between `low` and `high`.
    int within = -1;
    int rangeField = -1;
    std::int64_t low = 0, high = 0;
    // The order's next component after those is the field itself (an index
    // of the program's own that serves the selection): the walk is a plain
    // walk of the order from one end of the range, which ends at its other
    // end (`rangeEnded`: the batch read last reached it).
    bool ranged = false;
    bool rangeEnded = false;

    // One query of a read: the first `equal` key components equal to the
    // anchor's, the next one (or the row) bounded by it as `bound` says.
    struct Level { int equal; sql::Bound bound; };
    sqlite3_stmt* live = nullptr;  // the statement being stepped, if any
    std::vector<Level> pending;    // the queries after it, in order
    int liveDir = 0;
    // A walk of setWithin begun in a snapshot: `live` is its selection
    // (LayoutSql::selection), and each record is read by its row.
    bool selecting = false;
    // A live walk of a few fields (Storage::only): the fields each row
    // holds, in order.
    bool few = false;
    std::vector<int> columns;
    // For a selection: the statement reading each record by its row.
    sqlite3_stmt* byRow = nullptr;
    // The statement that holds the row last handed out while its joined
    // record may still be read from it (FileInstance::joined); a statement
    // of a row read by its row id is reset at the next read.
    sqlite3_stmt* current = nullptr;
    sqlite3_stmt* byRowHeld = nullptr;
    void release() {
        if (byRowHeld) {
            sqlite3_reset(byRowHeld);
            sqlite3_clear_bindings(byRowHeld);
        }
        byRowHeld = current = nullptr;
    }

    int dir = 0; // direction the batch was read in
    std::vector<std::uint8_t> images;
    std::vector<std::int64_t> rows, revs;
    std::size_t n = 0, pos = 0;
    std::size_t batch = engine::kFirstBatch;
    // On the server, in a snapshot: the last batch read in `dir` reached the
    // end of the walk, which the snapshot's state keeps where it is.
    bool serverEnded = false;
    // Set when the batch ends before a record with a value that does not
    // fit its field: why, naming the record and the field.
    std::string misfit;

    // A new walk: no range, nothing read ahead.
    void reset(Anchor a) {
        letGo();
        anchor = a;
        n = pos = 0;
        dir = 0;
        batch = engine::kFirstBatch;
        serverEnded = false;
        within = rangeField = -1;
        ranged = rangeEnded = false;
    }
    // The range's walk begins at `low` going forward, at `high` going back.
    void enterRange(const FieldDesc& f, int dir) {
        if (!ranged || !(anchor == Anchor::Start || (anchor == Anchor::From && components == within))) return;
        setInt(rec.data(), f, dir > 0 ? low : high);
        anchor = Anchor::From;
        components = within + 1;
    }
    // Ends a live statement; the anchor is the last record it handed out.
    void letGo() {
        release();
        if (live) sqlite3_reset(live);
        live = nullptr;
        pending.clear();
        liveDir = 0;
        selecting = false;
        few = false;
        byRow = nullptr;
    }
    // Turns the last record handed out into the anchor and drops the batch.
    void settle(std::size_t size) {
        letGo();
        if (pos > 0) {
            anchor = Anchor::After;
            rec.assign(images.begin() + static_cast<std::ptrdiff_t>((pos - 1) * size), images.begin() + static_cast<std::ptrdiff_t>(pos * size));
            row = rows[pos - 1];
        }
        n = pos = 0;
        dir = 0;
    }
};

namespace engine {

// A write: its own BEGIN IMMEDIATE with the 2-second wait; inside an open
// Transaction nothing more, as each write is one statement and SQLite undoes
// a failed statement by itself (a savepoint per record would copy every page
// it touches and make a large import many times slower).
class WriteScope {
public:
    explicit WriteScope(Storage& s);
    ~WriteScope() { rollback(); }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
    bool open() const { return open_; }
    bool commit();
    void rollback();
    int rc = SQLITE_OK;
    std::string err;

private:
    Storage& s_;
    bool joined_;
    bool open_ = false;
};

} // namespace engine

} // namespace tolvera
