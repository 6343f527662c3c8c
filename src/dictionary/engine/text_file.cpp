// Text files: opened for appending (created when missing, read-only after
// "Access Denied"; never through a symbolic link), a line appended per
// record, emptied, their lines counted.
#include <cerrno>

#include "base/platform/files.h"
#include "dictionary/engine/file_state.h"
#include "dictionary/record_access.h"

namespace tolvera {

namespace fs = std::filesystem;
using namespace engine;

std::int64_t engine::textLines(const fs::path& p) {
    std::error_code ec;
    platform::FileHandle f = platform::openFile(p, platform::Open::Read, ec);
    if (!f) return 0;
    std::int64_t lines = 0;
    int ch, last = '\n';
    while ((ch = std::fgetc(f.get())) != EOF) { if (ch == '\n') ++lines; last = ch; }
    return lines + (last != '\n' ? 1 : 0);
}

void FileInstance::openText() {
    const fs::path p = path();
    auto st = std::make_unique<Storage>(layout_);
    std::error_code ec;
    if (!p.parent_path().empty()) fs::create_directories(p.parent_path(), ec);
    if (ec) {
        errors().report(Msg::CreateFailed, args(name(), sysError(ec)));
        return;
    }
    // A link at the name is not written through: the file counts as one
    // without write access.
    const auto status = fs::symlink_status(p, ec);
    const bool existed = fs::exists(status);
    if (!fs::is_symlink(status)) {
        st->text = platform::openFile(p, platform::Open::Append, ec).release();
        // A line and its CR LF go to the file in one write, however long.
        if (st->text) {
            st->textBuffer.resize(1 << 14);
            std::setvbuf(st->text, st->textBuffer.data(), _IOFBF, st->textBuffer.size());
        }
        if (!st->text && !existed) {
            errors().report(Msg::CreateFailed, args(name(), sysError(ec)));
            return;
        }
    }
    if (!st->text) {
        errors().report(Msg::AccessDenied, args(name()));
        st->readOnly = true;
    }
    storage_ = std::move(st);
}

bool FileInstance::append() {
    if (!usable()) return false;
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
    std::string_view line;
    for (const auto& f : layout_.fields)
        if (isText(f)) { line = getText(buffer_, f); break; }
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), s.text) != line.size() || std::fwrite("\r\n", 1, 2, s.text) != 2 ||
        std::fflush(s.text) != 0) {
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
    std::error_code ec;
    if (!platform::emptyFile(s.text, ec)) {
        errors().report(Msg::UpdateFailed, args(name(), sysError(ec)));
        return false;
    }
    return true;
}

} // namespace tolvera
