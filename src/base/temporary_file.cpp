#include "base/temporary_file.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace tolvera {

namespace {

fs::path folderOf(const fs::path& target) {
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

std::string nameText(const fs::path& p) {
    const auto s = p.filename().u8string();
    return std::string(s.begin(), s.end());
}

fs::path pathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// The temporary files alive now. A program that ends at once (exit after a
// fatal file error) removes them on its way out.
class Alive {
public:
    // Never destroyed: a writer on another thread may still drop its file
    // while the program ends.
    static Alive& instance() {
        static Alive* a = [] {
            auto* made = new Alive;
            std::atexit([] { instance().removeAll(); });
            return made;
        }();
        return *a;
    }
    void add(const fs::path& p) {
        std::lock_guard lk(mu_);
        paths_.insert(p);
    }
    void drop(const fs::path& p) {
        std::lock_guard lk(mu_);
        paths_.erase(p);
    }
    void removeAll() {
        std::lock_guard lk(mu_);
        std::error_code ignored;
        for (const fs::path& p : paths_) fs::remove(p, ignored);
        paths_.clear();
    }

private:
    std::mutex mu_;
    std::set<fs::path> paths_;
};

} // namespace

bool isTemporaryOf(const std::string& name, const std::string& target) {
    const std::string head = "." + target + ".", tail = ".part";
    if (name.size() <= head.size() + tail.size() || !name.starts_with(head) || !name.ends_with(tail)) return false;
    for (std::size_t i = head.size(); i < name.size() - tail.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

void clearStaleTemporaries(const fs::path& target) {
    const std::string name = nameText(target);
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = nameText(it->path());
        if (!isTemporaryOf(entry, name)) continue;
        // A link or anything else of that name is not one of ours.
        std::error_code e;
        if (!fs::is_regular_file(fs::symlink_status(it->path(), e))) continue;
        platform::FileHandle f = platform::openFile(it->path(), platform::Open::Read, e);
        if (!f || !platform::tryLockFile(f.get(), e)) continue; // a running writer holds it
        f.reset();
        fs::remove(it->path(), e);
    }
}

TemporaryFile::TemporaryFile(const fs::path& target) : target_(target) {
    clearStaleTemporaries(target);
    std::random_device rd;
    for (int attempt = 0; attempt < 16; ++attempt) {
        path_ = folderOf(target) / pathOf("." + nameText(target) + "." + std::to_string(rd()) + ".part");
        file_ = platform::openFile(path_, platform::Open::CreateNew, ec_);
        if (!file_) {
            if (ec_ == std::errc::file_exists) continue;
            return;
        }
        own_ = true;
        Alive::instance().add(path_);
        // The hold is a handle of its own: it lasts past the close of the
        // written stream, until the file has its name.
        held_ = platform::openFile(path_, platform::Open::Read, ec_);
        if (held_ && platform::tryLockFile(held_.get(), ec_)) return;
        // Another run clearing its stale temporaries took this one in the
        // moment between its making and its hold: a new one, then.
        if (!ec_) ec_ = std::make_error_code(std::errc::device_or_resource_busy);
        drop();
    }
}

TemporaryFile::~TemporaryFile() { drop(); }

void TemporaryFile::drop() {
    file_.reset();
    held_.reset();
    if (!own_) return;
    own_ = false;
    std::error_code ignored;
    fs::remove(path_, ignored);
    Alive::instance().drop(path_);
}

bool TemporaryFile::commit() {
    if (!file_) return false;
    auto fail = [&](Step s, std::error_code ec) {
        step_ = s;
        ec_ = ec;
        drop();
        return false;
    };
    std::error_code ec;
    if (std::ferror(file_.get())) return fail(Step::Write, std::make_error_code(std::errc::io_error));
    if (!platform::syncFile(file_.get(), ec)) return fail(Step::Write, ec);
    // Some file systems report a write that did not reach the disk only here.
    errno = 0;
    if (std::fclose(file_.release()) != 0)
        return fail(Step::Close, std::error_code(errno ? errno : EIO, std::generic_category()));
    if (!platform::replaceFile(path_, target_, ec)) return fail(Step::Replace, ec);
    committed_ = true;
    own_ = false;
    Alive::instance().drop(path_);
    held_.reset();
    return true;
}

} // namespace tolvera
