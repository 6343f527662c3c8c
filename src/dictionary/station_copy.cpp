#include "dictionary/station_copy.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "dictionary/records.h"
#include "dictionary/station.h"

namespace tolvera {

namespace fs = std::filesystem;

namespace {

std::string count(std::int64_t n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

// The records of one file as read, in a temporary file: a book of millions
// does not have to fit in memory while it is put in insertion order.
class Spool {
public:
    explicit Spool(std::size_t recordSize) : size_(recordSize) {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("tolvera-copy-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        io_.open(path_, std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary);
        // The books are no one else's to read while they wait here.
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
        if (ec) io_.setstate(std::ios::failbit);
    }
    ~Spool() {
        io_.close();
        std::error_code ec;
        fs::remove(path_, ec);
    }
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    bool ok() const { return io_.good(); }
    std::string where() const { return path_.string(); }
    void put(const void* rec) { io_.write(static_cast<const char*>(rec), static_cast<std::streamsize>(size_)); }
    void get(std::size_t i, void* rec) {
        io_.seekg(static_cast<std::streamoff>(i * size_));
        io_.read(static_cast<char*>(rec), static_cast<std::streamsize>(size_));
    }
    void rewind() { io_.flush(); }

private:
    std::size_t size_;
    fs::path path_;
    std::fstream io_;
};

// Opened for the length of the copy.
class OpenFile {
public:
    explicit OpenFile(FileInstance& f) : f_(f) { f_.open(); }
    ~OpenFile() { f_.close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

private:
    FileInstance& f_;
};

// A data folder's file that is not there holds nothing, and is not made by looking.
bool absent(const DataSource& src, const FileInstance& f) {
    std::error_code ec;
    return !src.onServer() && !fs::exists(f.path(), ec);
}

std::string where(const DataSource& src) {
    return src.onServer() ? "on server " + shownServer(src.server) : "in " + fs::absolute(src.folder).string();
}

// One file: read whole from a snapshot of the source, then written in one
// transaction on the target, in the source's insertion order (its rows').
std::string copyFile(FileInstance& from, FileInstance& to, std::int64_t& records) {
    const Layout& l = from.layout();
    records = 0;
    Spool spool(l.structSize);
    if (!spool.ok()) return l.label + ": no room for its records in " + spool.where() + "; nothing of it was copied";
    std::vector<std::pair<std::int64_t, std::size_t>> rows; // row in the source, place in the spool
    {
        ReadSnapshot snapshot(from);
        if (!snapshot.active()) return l.label + " could not be read; nothing of it was copied";
        from.set(l.primaryKey());
        while (from.next()) {
            rows.emplace_back(from.currentRow(), rows.size());
            spool.put(from.buffer());
        }
        if (from.readFailed())
            return "reading " + l.label + " failed after " + count(static_cast<std::int64_t>(rows.size())) +
                   "; nothing of it was copied";
    }
    spool.rewind();
    if (!spool.ok()) return l.label + ": its records could not be kept in " + spool.where() + "; nothing of it was copied";
    std::sort(rows.begin(), rows.end());

    Transaction tx(to);
    if (!tx.active()) return l.label + ": the copy could not start its transaction; nothing of it was copied";
    // Another station may have stored records since the targets were looked at.
    if (const std::int64_t there = to.records(); there != 0)
        return l.label + ": the target holds " + count(there) + " now; nothing of it was copied";
    to.deferKeys();
    for (const auto& [row, at] : rows) {
        spool.get(at, to.buffer());
        if (!spool.ok()) return l.label + ": its records could not be read back from " + spool.where() + "; nothing of it was copied";
        int duplicate = -1;
        if (!to.insertUnlessDuplicate(duplicate)) {
            if (duplicate >= 0)
                return l.label + ": record " + std::to_string(row) + " of the source duplicates another in " +
                       l.keys[static_cast<std::size_t>(duplicate)].written + " on the target; nothing of it was copied";
            return l.label + ": a record could not be stored; nothing of it was copied";
        }
    }
    if (!tx.commit()) return l.label + ": the copy could not be completed; nothing of it was copied";
    records = static_cast<std::int64_t>(rows.size());
    return {};
}

} // namespace

std::vector<std::string> copiedLabels() {
    std::vector<std::string> labels;
    for (const Layout* l : allLayouts())
        if (l->storage == StorageKind::Keyed) labels.push_back(l->label);
    std::sort(labels.begin(), labels.end());
    return labels;
}

CopyOutcome copyStation(const DataSource& from, const DataSource& to,
                        const std::function<void(const std::string& label, std::int64_t records)>& copied) {
    CopyOutcome out;
    Station source(from), target(to);
    std::vector<std::pair<FileInstance*, FileInstance*>> files;
    std::vector<std::unique_ptr<OpenFile>> open;
    auto opened = [&](FileInstance& f) {
        open.push_back(std::make_unique<OpenFile>(f));
        return f.isPhysicallyOpen();
    };

    // Every source first, then every target: nothing is written before all
    // are known to be usable and the targets empty.
    for (const std::string& label : copiedLabels()) {
        FileInstance* s = source.find(label);
        FileInstance* t = target.find(label);
        if (!s || !t) {
            out.failure = "the station has no file " + label;
            return out;
        }
        if (absent(from, *s)) continue;
        if (!opened(*s)) {
            out.failure = label + " could not be opened " + where(from) + "; nothing was copied";
            return out;
        }
        files.emplace_back(s, t);
    }
    for (const std::string& label : copiedLabels()) {
        FileInstance& t = *target.find(label);
        if (absent(to, t)) continue;
        if (!opened(t)) {
            out.failure = label + " could not be opened " + where(to) + "; nothing was copied";
            return out;
        }
        if (const std::int64_t n = t.records(); n != 0) out.refused.push_back(label + " holds " + count(n) + " " + where(to));
    }
    if (!out.refused.empty()) return out;

    for (auto [s, t] : files) {
        if (!t->isPhysicallyOpen() && !opened(*t)) {
            out.failure = t->layout().label + " could not be made " + where(to);
            return out;
        }
        std::int64_t n = 0;
        out.failure = copyFile(*s, *t, n);
        if (!out.failure.empty()) return out;
        out.copied.emplace_back(s->layout().label, n);
        if (copied) copied(s->layout().label, n);
    }
    return out;
}

} // namespace tolvera
