#pragma once
// One file as one station sees it: its record buffer, position, open count
// and connection. Every read and write goes through here; failures are shown
// by the error manager with the messages of the file-access table.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "dictionary/data_source.h"
#include "dictionary/layout.h"

struct sqlite3_stmt;

namespace tolvera {

class StationBase;
class Storage; // the engine behind one physical open (SQLite, memory or text)

// A remembered place in a key order: the key and the record (its key values
// and row) to return to.
struct Position {
    int key = -1;
    std::int64_t row = 0;
    std::vector<std::uint8_t> record; // copy of the record at the position
    // Set when the position is a starting value (setFrom) rather than a
    // record: the number of key components it holds.
    int components = 0;
    bool valid() const { return key >= 0; }
};

class FileInstance {
public:
    FileInstance(const Layout& layout, StationBase& station, void* buffer);
    virtual ~FileInstance();
    FileInstance(const FileInstance&) = delete;
    FileInstance& operator=(const FileInstance&) = delete;

    const Layout& layout() const { return layout_; }
    StationBase& station() const { return station_; }
    void* buffer() const { return buffer_; }
    // The name in messages: the label, or the full path of a text file.
    std::string name() const;
    std::filesystem::path path() const;

    // --- opening, through the relation manager ---
    // Raises the open count and opens the file physically now (reporting a
    // failure then); counts the related files as in use, to be opened when
    // first read or written.
    void open();
    // Lowers the counts raised by the matching open(); at 0 closes physically.
    void close();
    int openCount() const { return count_; }
    bool isPhysicallyOpen() const { return storage_ != nullptr; }
    // True after "Access Denied": reads work, writes fail.
    bool isReadOnly() const;

    // --- the buffer ---
    void clear();   // every field blank or 0

    // --- reading ---
    // Reads the record whose key equals the buffer's key fields. No message
    // when there is none; a read error shows its message and sets readFailed().
    bool fetch(int key);
    // Key order from its start: next() gives the first record, previous() the last.
    void set(int key);
    // Key order starting at the buffer's values of the first `components`
    // components of the key (-1: all): next() gives the first record at or
    // after them, previous() the last at or before them.
    void setFrom(int key, int components = -1);
    // As setFrom, but the walk stays within the buffer's values of the first
    // `components` components (next() ends after the last record holding
    // them) and takes only the records whose field `field` (a whole number
    // or date, by its index in the layout) lies between `low` and `high`,
    // both included. The database makes the selection, through an index of
    // the program's own where the layout has one, so the walk costs what
    // the records it takes cost.
    void setWithin(int key, int components, int field, std::int64_t low, std::int64_t high);
    // Reads the following / preceding record into the buffer; false at the
    // end of the file or on an error (after its message). At the end the
    // place stays at the last record read. Records are read ahead in small
    // batches, so no read lock is held between calls.
    bool next();
    bool previous();
    // fetch() of a few fields of a wide record (by their index in the
    // layout): only they and the keys' are read and checked; the others are
    // left blank or 0 in the buffer.
    bool fetchFields(int key, const std::vector<int>& fields);
    // While a walk of this file runs inside a snapshot, each record comes
    // with the record of `other` whose key `otherKey` equals its `link`
    // fields, read by the same statement as `other.fetchFields(otherKey,
    // fields)` would read it (into other's buffer): a book's partner with
    // each invoice, instead of a lookup of its own. Set outside any
    // transaction or snapshot; false when the file can't be joined (the
    // caller then looks the records up itself). joinOff() ends it.
    bool joinOn(FileInstance& other, int otherKey, const std::vector<int>& link, const std::vector<int>& fields);
    void joinOff();
    // The walks of this file inside a snapshot read only these fields (by
    // their index in the layout), the walked key's, the primary key's and a
    // setWithin's field; the others are blank or 0 in the buffer. A run
    // that uses a few columns of a wide book reads only them. Outside a
    // snapshot whole records are read. Set while the file is open (closing
    // it ends it); readAllFields() ends it.
    void readOnlyFields(const std::vector<int>& fields);
    void readAllFields();
    // After next() or previous(): 1 when the joined record was read into
    // the other's buffer, 0 when there is none, -2 when it could not be
    // read (its message shown), -1 when this read brought none (no join, or
    // a read outside a snapshot).
    int joined();
    // After next(), previous() or fetch() returned false: true when an error
    // ended the read, not the end of the file or a missing record (a walk or
    // a lookup that must be complete).
    bool readFailed() const { return readFailed_; }
    // Reads again, by its row, the record last read; false and "Record
    // Retrieval Error" when another station deleted it meanwhile.
    bool reread();
    // The current key order (-1 before any set or fetch).
    int currentKey() const { return key_; }

    Position savePosition() const;
    // Returns to a saved position: next() then reads the record at it (or
    // the first after it if it is gone), previous() the one before it.
    void restorePosition(const Position& p);

    // Number of records in the file.
    std::int64_t records();

    // --- writing ---
    // Adds the buffer as a new record; for an automatically numbered file
    // with a reserved record, writes over that record instead.
    bool insert();
    // insert() that shows no message when the record duplicates a unique
    // key: it reports the key in `duplicateKey` (-1 for another failure,
    // which has shown its message).
    bool insertUnlessDuplicate(int& duplicateKey);
    // Writes the buffer over the record last read, inside a transaction;
    // refuses ("Record Was Not Updated") when another station changed it since.
    bool update();
    // Deletes the record last read, inside a transaction; with `confirm`
    // first asks "Confirm Delete". Offers the retry question on failure.
    bool remove(bool confirm = false);

    // Automatic numbering: adds a record with one more than the highest code
    // (1 when empty) and the rest of the buffer blank, so the number is
    // reserved while a form is open. Three attempts, then "Auto Increment
    // Error" asks whether to try again.
    bool reserveAutoNumber();
    bool hasReserved() const { return reservedRow_ != 0; }
    // Cancelling an insert: deletes the reserved record again.
    void releaseReserved();

    // --- text files ---
    // Appends the buffer's single field as a new last line (Windows-1250, CR LF);
    // insert() on a text file does the same.
    bool append();
    // Empties the text file.
    bool truncate();

    // Row and revision of the record last read (0 when none).
    std::int64_t currentRow() const { return row_; }
    std::int64_t currentRevision() const { return rev_; }

    // --- transactions (see Transaction below) ---
    // Starts a transaction on the file, waiting at most 2 seconds for other
    // stations; "Transaction cancelled" when it can't be started.
    bool beginTransaction();
    bool commitTransaction();   // "Record was not updated" on failure, then rolled back
    void rollbackTransaction();
    bool inTransaction() const;
    // Inside a Transaction that fills a file with many records: the keys
    // other than the primary one (which finds duplicates) and the indexes
    // of the file's own are dropped now and built again, each in one sorted
    // pass, when the transaction commits; a rollback leaves them as they
    // were. Inserting into them one record at a time would make every
    // record touch pages all over them, far more than memory holds.
    bool deferKeys();

    // --- snapshots (see ReadSnapshot below) ---
    // Starts reading one state of the file, waiting as long as a read waits
    // for another station's lock; "Record not read" or "Record Retrieval
    // Error" when it can't be started. Nested calls share the first.
    bool beginSnapshot();
    void endSnapshot();

    // Used by the station's relation manager.
    void countInUse(int delta);
    void ensurePhysicallyOpen();

private:
    friend class StationBase;
    bool usable(); // File Usage Error when the count is 0; opens deferred files
    void physicalOpen();
    void physicalClose();
    void openKeyed();
    void openMemory();
    void openText();
    bool fetchWith(int key, const std::vector<int>* fields); // fetch() / fetchFields()
    bool insertWith(int* duplicateKey); // insert() / insertUnlessDuplicate()
    bool step(int dir);              // next() / previous()
    bool fill(int dir);              // reads the following batch
    void planLevels(int dir);        // the queries that read on from the place
    int bindLevel(sqlite3_stmt* st, int equal, int bound); // binds one of them; returns the next index
    bool startLevel();               // binds the next query of a live walk
    bool startSelection(int dir);    // binds the selection of a walk of setWithin
    void planFew();                  // the fields a live walk reads, under readOnlyFields
    bool inRange(sqlite3_stmt* st) const; // the row's field in the range of setWithin
    bool endOfRange();               // false at the end of a range; a misfit outside it reported
    bool stepLive();                 // next() / previous() of a live walk
    void readJoined(sqlite3_stmt* st); // the joined record of the row into the other file's buffer
    void anchorAtBuffer();           // the buffer's record becomes the place in key order
    void keepKey(const void* rec);   // the record's values of the order into the anchor
    std::string checkValues() const; // why the buffer can't be stored ("" when it can)
    int findDuplicate(std::int64_t exceptRow); // first unique key the buffer duplicates, -1 none
    std::int64_t revisionOf(std::int64_t row);
    void dropReserved();             // deletes the reserved record, if any
    // The same on the office server (server_*.cpp).
    void openOnServer();
    bool serverFetch(int key, const std::vector<int>* fields);
    bool serverFill(int dir);
    bool serverJoinOn(FileInstance& other, int otherKey, const std::vector<int>& link, const std::vector<int>& fields);
    void serverJoined();
    bool serverReread();
    std::int64_t serverRecords();
    bool serverInsert(int* duplicateKey);
    bool serverUpdate();
    std::string serverDelete();      // "" when deleted, else why not
    bool serverReserve(int key, std::string& why);
    void serverDropReserved(std::int64_t row);
    bool serverDeferKeys();
    bool serverFlush(std::string& why);
    bool serverFlushForRead();
    bool serverBeginTransaction();
    bool serverCommitTransaction();
    void serverRollbackTransaction();
    bool serverBeginSnapshot();
    void serverEndSnapshot();

    const Layout& layout_;
    StationBase& station_;
    void* buffer_;
    int count_ = 0;
    int key_ = -1;
    std::int64_t row_ = 0, rev_ = 0, reservedRow_ = 0;
    bool readFailed_ = false;
    int joined_ = -1;
    static constexpr int kJoinedUnread = -3; // the row's joined record not yet read
    std::unique_ptr<Storage> storage_;
    struct Cursor;
    std::unique_ptr<Cursor> cursor_;
    std::vector<std::vector<FileInstance*>> openSets_; // what each open() counted
};

// All-or-nothing work on one file (an import, a batch of changes): inserts,
// updates and deletes inside it join the transaction; nothing is kept unless
// commit() succeeds. Begins at construction; check active().
class Transaction {
public:
    explicit Transaction(FileInstance& f);
    ~Transaction(); // rolls back unless committed
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool active() const { return active_; }
    bool commit();

private:
    FileInstance& f_;
    bool active_ = false;
};

// One state of a file for a walk that must be whole and consistent (a tax
// output, a batch result, an export): while it lives, every read of the file
// sees the records as they were when it began. Another station that commits
// a change to the file meanwhile waits for its end within its usual wait, or
// gets its usual message. Browses don't take one: they page without holding
// locks. Inside a Transaction on the file it adds nothing; on a text file it
// does nothing. Begins at construction; check active().
class ReadSnapshot {
public:
    explicit ReadSnapshot(FileInstance& f);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;
    bool active() const { return active_; }

private:
    FileInstance& f_;
    bool active_ = false;
};

// readOnlyFields for as long as it lives, on a file open meanwhile.
class OnlyFields {
public:
    OnlyFields(FileInstance& f, const std::vector<int>& fields) : f_(f) { f_.readOnlyFields(fields); }
    ~OnlyFields() { f_.readAllFields(); }
    OnlyFields(const OnlyFields&) = delete;
    OnlyFields& operator=(const OnlyFields&) = delete;

private:
    FileInstance& f_;
};

// A file of record type R on a station: the buffer is the record itself, so
// `st.KU.KU_PRE` reads the field and `st.KU.next()` reads the next record.
template <class R>
class File : public R, public FileInstance {
    // Records are copied as bytes between buffer, batches and positions.
    static_assert(std::is_trivially_copyable_v<R>);

public:
    explicit File(StationBase& st) : R(), FileInstance(R::layout(), st, static_cast<R*>(this)) {}
    R& rec() { return *this; }
    const R& rec() const { return *this; }
    File& operator=(const R& r) { static_cast<R&>(*this) = r; return *this; }

    bool fetch(Key<R> k) { return FileInstance::fetch(k.index); }
    bool fetchFields(Key<R> k, const std::vector<int>& fields) { return FileInstance::fetchFields(k.index, fields); }
    // The indexes of members in the layout: `File<KUFPED>::fields(&KUFPED::KU_INP, &KUFPED::KU_IUP)`.
    template <class... M>
    static std::vector<int> fields(M R::*... members) {
        return {fieldOf(members)...};
    }
    void set(Key<R> k) { FileInstance::set(k.index); }
    void setFrom(Key<R> k, int components = -1) { FileInstance::setFrom(k.index, components); }
    // setWithin by a date of the record: `st.KU.setWithin(KUFPED::KeyKUKPRED, 1, &KUFPED::KU_DAP, from, to)`.
    void setWithin(Key<R> k, int components, Date R::*field, Date low, Date high) {
        FileInstance::setWithin(k.index, components, fieldOf(field), low.dayNumber(), high.dayNumber());
    }
    // The index in the layout of a member of the record.
    template <class M>
    static int fieldOf(M R::*member) {
        static const R probe{};
        const auto offset = static_cast<std::size_t>(reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe));
        const auto& fields = R::layout().fields;
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].offset == offset) return static_cast<int>(i);
        return -1;
    }
    using FileInstance::fetch;
    using FileInstance::set;
    using FileInstance::setFrom;
    using FileInstance::setWithin;
};

// One link of the dictionary: parent field = child field, found through the
// child's key. Every rule is "none", so a link only makes files available and
// lets a list show one parent's children.
struct Relation {
    std::string parent, child;   // labels
    std::string childKey;        // "KeyKUKPRED"
    std::vector<std::pair<std::string, std::string>> links; // parent field, child field
};

enum class Request { None, Insert, Change, Delete, Select, View };
enum class Response { None, Completed, Cancelled };

// A station: one window started on its own and everything it calls. It owns
// one instance of every file, the relation managers and the request and
// response codes passed between its windows.
class StationBase {
public:
    // The data folder's files, on the server when one is configured.
    explicit StationBase(std::filesystem::path dataDir = ".");
    explicit StationBase(DataSource source);
    virtual ~StationBase();

    const std::filesystem::path& dataDir() const { return dataDir_; }
    const DataSource& source() const { return source_; }
    const std::vector<FileInstance*>& files() const { return files_; }
    FileInstance* find(std::string_view label) const;

    // The relations of the dictionary; a file's relations are added the first
    // time it is opened on this station.
    void setRelations(const std::vector<Relation>* relations) { relations_ = relations; }
    // Files directly related to `f`, parents and children, each once.
    std::vector<FileInstance*> related(const FileInstance& f) const;
    bool relationsAdded(const FileInstance& f) const;

    Request request = Request::None;
    Response response = Response::None;

    // Closes whatever is still open (a window that ends without closing).
    void closeAll();

private:
    friend class FileInstance;
    void attach(FileInstance& f) { files_.push_back(&f); }
    std::vector<FileInstance*> countOnOpen(FileInstance& f);

    std::filesystem::path dataDir_;
    DataSource source_;
    std::vector<FileInstance*> files_;
    const std::vector<Relation>* relations_ = nullptr;
    std::vector<const FileInstance*> added_;
};

// The in-memory tables are one for the whole process; tests start clean.
void resetMemoryTables();

} // namespace tolvera
