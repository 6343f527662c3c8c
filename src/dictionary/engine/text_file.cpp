// Text files: opened for appending (created when missing, read-only after
// "Access Denied"), a line appended per record, emptied, their lines counted.
#include <cerrno>

#include "dictionary/engine/file_state.h"
#include "dictionary/record_access.h"

namespace tolvera {

namespace fs = std::filesystem;
using namespace engine;

std::int64_t engine::textLines(const fs::path& p) {
    std::FILE* f = std::fopen(p.string().c_str(), "rb");
    if (!f) return 0;
    std::int64_t lines = 0;
    int ch, last = '\n';
    while ((ch = std::fgetc(f)) != EOF) { if (ch == '\n') ++lines; last = ch; }
    std::fclose(f);
    return lines + (last != '\n' ? 1 : 0);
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
    bool existed = fs::exists(p, ec);
    st->text = std::fopen(p.string().c_str(), "ab");
    if (!st->text) {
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
    std::string line;
    for (const auto& f : layout_.fields)
        if (isText(f)) { line = getText(buffer_, f); break; }
    line += "\r\n";
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), s.text) != line.size() || std::fflush(s.text) != 0) {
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

} // namespace tolvera
