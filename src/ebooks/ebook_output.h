#pragma once
// The file steps of one e-book run, each checked. The work file is emptied
// before the first line, every line added is counted, and the submission
// file is published whole: the work file is copied beside the submission
// name, checked against what was written, made durable and renamed over it.
// A failure shows "<book> nije kreiran." with the file and the system's
// error, and no step after it runs.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/text.h"

namespace tolvera {
class FileInstance;
}

namespace tolvera::ebooks {

// The UTF-8 form of a path, for messages.
std::string pathText(const std::filesystem::path& p);

// Opens files for the length of a run and closes what it opened; the
// window may hold them open as well.
class OpenFiles {
public:
    OpenFiles() = default;
    ~OpenFiles();
    OpenFiles(const OpenFiles&) = delete;
    OpenFiles& operator=(const OpenFiles&) = delete;
    void open(FileInstance& f);
private:
    std::vector<FileInstance*> opened_;
};

class EbookOutput {
public:
    // `book` names the book in messages ("E-KIF"); `field` is the work
    // file's single field.
    EbookOutput(FileInstance& work, Str<5000>& field, std::string book);
    // A run that stopped halfway leaves no half book in the work file.
    ~EbookOutput();
    EbookOutput(const EbookOutput&) = delete;
    EbookOutput& operator=(const EbookOutput&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    // The e-book folder and the empty template "Bris_in.txt" (made when
    // missing), the work file opened and emptied.
    bool prepare();
    // Adds one line (without its line end) to the work file.
    bool add(const std::string& line);
    // Copies the work file to `target`, whole or not at all; an existing
    // file of that name is replaced.
    bool publish(const std::filesystem::path& target);
    // Leaves the work file empty for the next run; a failure only warns,
    // since every run empties it before its first line anyway.
    void reset();
    // Shows "<book> nije kreiran. <detail>".
    void fail(const std::string& detail) const;

private:
    FileInstance& work_;
    Str<5000>& field_;
    std::string book_;
    std::filesystem::path folder_, workPath_;
    OpenFiles open_;
    bool dirty_ = false; // the work file holds lines of this run
    std::uint64_t size_ = 0;
    std::uint64_t hash_ = 14695981039346656037ULL; // FNV-1a of the bytes written
};

} // namespace tolvera::ebooks
