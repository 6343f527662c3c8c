#include "base/platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvera::platform {

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

} // namespace

FileHandle openFile(const std::filesystem::path& p, Open how, std::error_code& ec) {
    int flags = O_CLOEXEC | O_NOFOLLOW;
    const char* mode = "rb";
    switch (how) {
    case Open::Read: flags |= O_RDONLY; break;
    case Open::Append: flags |= O_WRONLY | O_APPEND | O_CREAT; mode = "ab"; break;
    case Open::CreateNew: flags |= O_WRONLY | O_CREAT | O_EXCL; mode = "wb"; break;
    }
    int fd;
    do fd = ::open(p.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        ec = lastError();
        return nullptr;
    }
    FileHandle f(::fdopen(fd, mode));
    if (!f) {
        ec = lastError();
        ::close(fd);
        return nullptr;
    }
    ec.clear();
    return f;
}

bool syncFile(std::FILE* f, std::error_code& ec) {
    if (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0) {
        ec = lastError();
        return false;
    }
    return true;
}

bool emptyFile(std::FILE* f, std::error_code& ec) {
    if (std::fflush(f) != 0 || ::ftruncate(::fileno(f), 0) != 0 || std::fseek(f, 0, SEEK_SET) != 0) {
        ec = lastError();
        return false;
    }
    return true;
}

bool tryLockFile(std::FILE* f, std::error_code& ec) {
    // flock belongs to the open file, not to the process: a second handle in
    // the same process waits its turn as another process does, and closing
    // some other handle of the file gives nothing back.
    int rc;
    do rc = ::flock(::fileno(f), LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        ec.clear();
        return true;
    }
    if (errno == EWOULDBLOCK) ec.clear();
    else ec = lastError();
    return false;
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        ec = lastError();
        return false;
    }
    // The new name survives a power cut once the folder is synced.
    const std::filesystem::path dir = to.parent_path().empty() ? std::filesystem::path(".") : to.parent_path();
    int d = ::open(dir.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    ec.clear();
    return true;
}

bool writeProtected(const std::filesystem::path& p) {
    // The permission bits count even for a user the system would let write
    // anyway (root): a file marked read-only stays read-only, as on Windows.
    struct stat sb {};
    if (::stat(p.c_str(), &sb) != 0) return true;
    return (sb.st_mode & 0222) == 0 || ::access(p.c_str(), W_OK) != 0;
}

} // namespace tolvera::platform
