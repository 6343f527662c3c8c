/*
 * Carries out the file calls with Win32 functions while callers hold ordinary stdio streams.
 * openFile builds the stream in layers, from Win32 handle to C runtime descriptor to FILE, and
 * each layer takes over the one below, so closing the stream closes them all. The calls that take
 * a stream go back down to its handle through handleOf. Win32 failures are reported in the system
 * category, those of the C runtime as errno in the generic one.
 */
#include "base/platform/files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace tolvera::platform {

namespace {

// Must run right after the failed call, since a later Win32 call such as CloseHandle may overwrite
// the code.
std::error_code lastError() { return {static_cast<int>(::GetLastError()), std::system_category()}; }

// The handle is only borrowed: the stream still owns it, so it must not be closed here.
HANDLE handleOf(std::FILE* f) { return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(f))); }

} // namespace

FileHandle openFile(const std::filesystem::path& p, Open how, std::error_code& ec) {
    DWORD access = GENERIC_READ, disposition = OPEN_EXISTING;
    int flags = _O_BINARY | _O_RDONLY;
    const char* mode = "rb";
    switch (how) {
    case Open::Read: break;
    case Open::Append:
        // Read access too, which a lock needs; writing access, which
        // emptying needs.
        access = GENERIC_READ | GENERIC_WRITE;
        disposition = OPEN_ALWAYS;
        flags = _O_BINARY | _O_APPEND | _O_WRONLY;
        mode = "ab";
        break;
    case Open::CreateNew:
        access = GENERIC_WRITE;
        disposition = CREATE_NEW;
        flags = _O_BINARY | _O_WRONLY;
        mode = "wb";
        break;
    }
    // The name itself is opened, not what a link there points to; a link
    // is then refused. The handle is not inherited by programs started later.
    HANDLE h = ::CreateFileW(p.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        ec = lastError();
        return nullptr;
    }
    // Asks the open handle, not the path, so the answer concerns the very file that will be used
    // even if the name changes meanwhile.
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) {
        ec = lastError();
        ::CloseHandle(h);
        return nullptr;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        ::CloseHandle(h);
        // Corresponds to ELOOP, the error open gives on Linux for a link under O_NOFOLLOW.
        ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        return nullptr;
    }
    // Once this succeeds the descriptor owns the handle. That is why a failure here closes the
    // handle, but a later one closes only the descriptor.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), flags);
    if (fd < 0) {
        ec = std::error_code(errno, std::generic_category());
        ::CloseHandle(h);
        return nullptr;
    }
    FileHandle f(::_fdopen(fd, mode));
    if (!f) {
        ec = std::error_code(errno, std::generic_category());
        ::_close(fd);
        return nullptr;
    }
    ec.clear();
    return f;
}

bool syncFile(std::FILE* f, std::error_code& ec) {
    // Moves the stdio buffer to the system first; FlushFileBuffers knows nothing of data still
    // held in the stream.
    if (std::fflush(f) != 0) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    if (!::FlushFileBuffers(handleOf(f))) {
        ec = lastError();
        return false;
    }
    return true;
}

bool emptyFile(std::FILE* f, std::error_code& ec) {
    // Buffered data must go out before the cut, or they would be written into the emptied file
    // later.
    if (std::fflush(f) != 0) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    const HANDLE h = handleOf(f);
    LARGE_INTEGER start{};
    // SetEndOfFile cuts at the current position, so the pointer has to be at the start first.
    if (!::SetFilePointerEx(h, start, nullptr, FILE_BEGIN) || !::SetEndOfFile(h)) {
        ec = lastError();
        return false;
    }
    std::fseek(f, 0, SEEK_SET);
    return true;
}

bool tryLockFile(std::FILE* f, std::error_code& ec) {
    // Windows locks bytes for every reader and writer, so the turn is a byte
    // far beyond any data the file will hold.
    OVERLAPPED at{};
    // Together the halves give offset 0x7FFFFFFFFFFFFFF0, sixteen below 2^63. Windows allows locks
    // past the end of a file. Everyone taking turns must use this same byte.
    at.Offset = 0xFFFFFFF0u;
    at.OffsetHigh = 0x7FFFFFFFu;
    if (::LockFileEx(handleOf(f), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        ec.clear();
        return true;
    }
    const DWORD err = ::GetLastError();
    // Both codes mean that another handle has the byte, which is a normal answer and no error.
    if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING) ec.clear();
    else ec = std::error_code(static_cast<int>(err), std::system_category());
    return false;
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
    // Write-through makes the call return only after the move has reached the disk. Copying is not
    // allowed by these flags, so a move to another volume fails.
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ec = lastError();
        return false;
    }
    ec.clear();
    return true;
}

bool writeProtected(const std::filesystem::path& p) {
    const DWORD attrs = ::GetFileAttributesW(p.c_str());
    // A missing file or one that cannot be queried counts as protected.
    if (attrs == INVALID_FILE_ATTRIBUTES) return true;
    // A folder's read-only attribute keeps nothing from being written in it.
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) return false;
    return (attrs & FILE_ATTRIBUTE_READONLY) != 0;
}

} // namespace tolvera::platform
