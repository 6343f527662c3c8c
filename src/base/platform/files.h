#pragma once
// The file calls that differ between Windows and the POSIX systems, one
// function per need. Each is written once per system (files_posix.cpp,
// files_windows.cpp); the logic above calls only these.
//
// A file opened by name is never opened through a symbolic link at that
// name: the link is refused, so nothing outside the folder is read or
// written through it. Every handle is closed when a program is started.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace tolvera::platform {

enum class Open {
    Read,      // an existing file, for reading
    Append,    // for adding at the end; created when missing
    CreateNew, // a new file for writing; fails when anything has the name
};

struct CloseFile {
    void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, CloseFile>;

// The file as a binary stdio stream, or empty with the reason in `ec`.
FileHandle openFile(const std::filesystem::path& p, Open how, std::error_code& ec);

// Written data reach the disk (the stream is flushed first).
bool syncFile(std::FILE* f, std::error_code& ec);

// Empties the open file; later appends start from its beginning.
bool emptyFile(std::FILE* f, std::error_code& ec);

// Takes the exclusive turn on the file without waiting: true when taken,
// false with `ec` clear when another handle holds it (in this or another
// process), false with `ec` set when files here cannot be locked. The turn
// is given back when the stream is closed. It locks no bytes that readers
// or writers of the file use.
bool tryLockFile(std::FILE* f, std::error_code& ec);

// Puts `from` in the place of `to` in one step, replacing a file of that
// name, and makes the change durable.
bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

// Whether the file is marked read-only (no write permission at all, or the
// read-only attribute), or this user may not write it.
bool writeProtected(const std::filesystem::path& p);

} // namespace tolvera::platform
