// Opening and closing a file: the open counts kept with the relation
// manager, and the outcomes of a physical open of a keyed file (created when
// missing, read-only after "Access Denied", keys rebuilt, structure checked).
#include <algorithm>

#include "base/platform/files.h"
#include "dictionary/engine/file_state.h"
#include "dictionary/paths.h"

namespace tolvera {

namespace fs = std::filesystem;
using namespace engine;

namespace {

bool writable(const fs::path& p) { return !platform::writeProtected(p); }

// A keyed file's connection belongs to one station, whose files one thread
// uses at a time (the window's, or the worker it hands a run to), so it
// takes no lock of its own around every call: that lock cost a sixth of a
// walk. The in-memory tables, which every station shares, keep theirs.
constexpr int kStationConnection = SQLITE_OPEN_NOMUTEX;

} // namespace

FileInstance::FileInstance(const Layout& layout, StationBase& station, void* buffer)
    : layout_(layout), station_(station), buffer_(buffer), cursor_(std::make_unique<Cursor>()) {
    station_.attach(*this);
}

FileInstance::~FileInstance() {
    physicalClose();
    auto& v = station_.files_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::string FileInstance::name() const {
    return layout_.storage == StorageKind::Text ? path().string() : layout_.label;
}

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
    ++count_;
    if (!storage_) physicalOpen();
    auto counted = station_.countOnOpen(*this);
    for (auto* r : counted) r->countInUse(+1);
    openSets_.push_back(std::move(counted));
}

void FileInstance::close() {
    if (count_ <= 0) return;
    if (!openSets_.empty()) {
        auto counted = std::move(openSets_.back());
        openSets_.pop_back();
        for (auto* r : counted) r->countInUse(-1);
    }
    if (--count_ == 0) physicalClose();
}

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

bool FileInstance::usable() {
    if (count_ <= 0) {
        errors().report(Msg::FileUsage, args(name()));
        return false;
    }
    ensurePhysicallyOpen();
    return storage_ != nullptr;
}

void FileInstance::physicalClose() {
    cursor_->reset(Cursor::Anchor::Start);
    // A number reserved by an insert that was never completed is not left
    // behind as an empty record.
    if (storage_ && !storage_->explicitTx) dropReserved();
    reservedRow_ = 0;
    if (!storage_) return;
    std::string e;
    if (!storage_->close(e)) errors().report(Msg::CloseFailed, args(name(), e));
    storage_.reset();
}

void FileInstance::physicalOpen() {
    switch (layout_.storage) {
    case StorageKind::Text: openText(); return;
    case StorageKind::Memory: openMemory(); return;
    case StorageKind::Keyed:
        if (station_.source().onServer()) openOnServer();
        else openKeyed();
        return;
    }
}

void FileInstance::openKeyed() {
    const fs::path p = path();
    const std::string nm = name();
    bool denied = false; // "Access Denied" was shown: open read-only
    // A file locked by another program gets the lock recovery time once per
    // open, and then one more try without waiting again.
    int lockWait = kLockRecoveryMs;
    bool retried = false;
    for (int round = 0; round < 6; ++round) {
        auto st = std::make_unique<Storage>(layout_);
        std::error_code ec;
        if (!fs::exists(p, ec)) {
            int rc = sqlite3_open_v2(p.string().c_str(), &st->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kStationConnection, nullptr);
            std::string e;
            if (rc == SQLITE_OK) rc = setupConnection(st->db, lockWait);
            if (rc == SQLITE_OK) rc = createSchema(st->db, st->q, e);
            else e = sql::errorText(st->db, rc);
            if (rc != SQLITE_OK) {
                // Nothing is removed: another copy of the program may be
                // creating the same file at this moment. An empty file left
                // behind is created again at the next open.
                errors().report(Msg::CreateFailed, args(nm, e));
                return;
            }
            continue; // check it like any other file
        }
        bool ro = denied || !writable(p) || !writable(p.parent_path().empty() ? fs::path(".") : p.parent_path());
        if (ro && !denied) {
            errors().report(Msg::AccessDenied, args(nm));
            denied = true;
        }
        int rc = sqlite3_open_v2(p.string().c_str(), &st->db, (ro ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | kStationConnection, nullptr);
        if (rc == SQLITE_OK) rc = setupConnection(st->db, lockWait);
        if (rc != SQLITE_OK) {
            errors().report(Msg::OpenFailed, args(nm, sql::errorText(st->db, rc)));
            return;
        }
        if (!ro && sqlite3_db_readonly(st->db, "main") == 1) {
            errors().report(Msg::AccessDenied, args(nm));
            denied = true;
            continue;
        }
        st->readOnly = ro;

        StructureCheck c = checkStructure(st->db, st->q);
        switch (c.outcome) {
        case StructureCheck::Ok:
            if (!ro && !c.ownToBuild.empty()) {
                // A file of an earlier version: it gets the index now. The
                // index only makes selections faster, so a file that can't
                // take it now is used as it is.
                std::string ignored;
                buildOwnIndexes(st->db, c.ownToBuild, ignored);
            }
            sqlite3_busy_timeout(st->db, kLockRecoveryMs); // for the reads and writes to come
            sql::exec(st->db, kNormalCache);
            if (!ro) sql::exec(st->db, "PRAGMA journal_mode=DELETE"); // a rollback journal is safe on a network share
            storage_ = std::move(st);
            return;
        case StructureCheck::Failed:
            if ((c.rc & 0xff) == SQLITE_BUSY) {
                // Locked for the whole recovery time: once more at once,
                // then read-only, then it is given up.
                lockWait = 0;
                if (!retried) {
                    retried = true;
                    continue;
                }
                if (!denied) {
                    errors().report(Msg::AccessDenied, args(nm));
                    denied = true;
                    continue;
                }
            }
            if ((c.rc & 0xff) == SQLITE_NOTADB) {
                errors().report(Msg::InvalidFile, invalidArgs(nm, std::to_string(c.rc), sqlite3_errstr(c.rc), "0", "not a data file"));
                return;
            }
            errors().report(Msg::OpenFailed, args(nm, c.detail));
            return;
        case StructureCheck::Missing: {
            std::string e = sql::errorText(SQLITE_READONLY);
            if (ro || (rc = createSchema(st->db, st->q, e)) != SQLITE_OK) {
                errors().report(Msg::CreateFailed, args(nm, e));
                return;
            }
            continue;
        }
        case StructureCheck::Invalid:
            errors().report(Msg::InvalidFile, invalidArgs(nm, std::to_string(SQLITE_SCHEMA), "the file's fields differ from its layout", "0", c.detail));
            return;
        case StructureCheck::KeysDiffer: {
            errors().report(Msg::InvalidKey, args(nm));
            std::string e = sql::errorText(SQLITE_READONLY);
            if (ro || rebuildKeys(st->db, st->q, e) != SQLITE_OK) {
                errors().report(Msg::KeyNotBuilt, args(nm, e));
                return;
            }
            continue;
        }
        }
    }
    errors().report(Msg::OpenFailed, args(nm, sql::errorText(SQLITE_CANTOPEN)));
}

} // namespace tolvera
