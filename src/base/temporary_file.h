#pragma once
// A file written beside its target under a name of its own and put in the
// target's place only when it is whole: the target keeps its old contents
// until then, and a run that fails or is killed never leaves half a target.
//
// The name is ".NAME.<number>.part" for a target NAME. It is created as a
// new file (never through a link, never over a file already there), and the
// writer holds it for as long as it lives, so a later run can tell the ones
// a killed writer left (nobody holds them) and clears them. A program that
// calls exit() while one is open removes it on the way out.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/platform/files.h"

namespace tolvera {

class TemporaryFile {
public:
    // Clears the stale temporaries of `target`, then makes this one. On
    // failure ok() is false and error() says why.
    explicit TemporaryFile(const std::filesystem::path& target);
    // Removes the file unless it was put in the target's place.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool ok() const { return file_ != nullptr || committed_; }
    const std::error_code& error() const { return ec_; }
    const std::filesystem::path& path() const { return path_; }
    // The stream to write, open from the start; null after a failure.
    std::FILE* file() const { return file_.get(); }

    // What failed in commit().
    enum class Step { None, Write, Close, Replace };
    // Every write reaches the disk, the file is closed and put in the
    // target's place. Any of them failing leaves the target as it was and
    // removes the temporary file; step() and error() then tell which and why.
    bool commit();
    Step step() const { return step_; }

private:
    std::filesystem::path target_, path_;
    platform::FileHandle file_; // written
    platform::FileHandle held_; // the writer's hold on the file, until it is gone
    std::error_code ec_;
    Step step_ = Step::None;
    bool committed_ = false;
    bool own_ = false; // the file at path_ is this one's, to remove
    void drop();
};

// Whether `name` is a temporary file that TemporaryFile makes for a target
// named `target`.
bool isTemporaryOf(const std::string& name, const std::string& target);

// Removes the temporaries of `target` that no writer holds any more.
void clearStaleTemporaries(const std::filesystem::path& target);

} // namespace tolvera
