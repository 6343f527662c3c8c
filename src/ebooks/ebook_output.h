#pragma once
// The file steps of one e-book run, each checked. The run takes its turn on
// the work file, which every copy of the program on the machine shares, and
// empties it before the first line; every line added is counted, and the
// submission file is published whole: the work file is copied beside the
// submission name, checked against what was written, made durable and
// renamed over it. Nothing is written through a symbolic link, and a
// submission file marked read-only is left as it is. A failure shows
// "<book> nije kreiran." with the file and the system's error, and no step
// after it runs.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/platform/files.h"
#include "base/text.h"
#include "ebooks/ebook_encoding.h"
#include "ebooks/ebooks.h"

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

// A running check sum of a byte stream, the same however it is cut into
// pieces: eight bytes at a time, the rest held until more come.
class StreamSum {
public:
    void add(const char* p, std::size_t n);
    std::uint64_t value() const;
    std::uint64_t size() const { return size_; }
private:
    std::uint64_t h_ = 0x9E3779B97F4A7C15ULL, size_ = 0;
    unsigned char rest_[8] = {};
    std::size_t restLen_ = 0;
    void word(std::uint64_t w);
};

class EbookOutput {
public:
    // `book` names the book in messages ("E-KIF"); `field` is the work
    // file's single field; `calls` replace the system's where set.
    EbookOutput(FileInstance& work, Str<5000>& field, std::string book, EbookFileCalls calls = {});
    // A run that stopped halfway leaves no half book in the work file.
    ~EbookOutput();
    EbookOutput(const EbookOutput&) = delete;
    EbookOutput& operator=(const EbookOutput&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    const std::string& book() const { return book_; }

    // The e-book folder and the empty template "Bris_in.txt" (made when
    // missing), the work file's turn taken and the file emptied. Two runs of
    // one book, in this program or another copy of it, take turns here: they
    // share the work file. A run waits at most `turnWait` for its turn.
    bool prepare(std::chrono::milliseconds turnWait);
    // Whether `target` may be replaced: no link and not marked read-only;
    // otherwise shows why not.
    bool checkTarget(const std::filesystem::path& target) const;
    // Adds one line (without its line end) to the work file. Lines go to
    // the text file in blocks of up to its 5000 characters, each line with
    // its CR LF, since every append of the text file is a write to disk.
    bool add(const std::string& line);
    // The lines added so far end one submission file; the next ones begin
    // the next file.
    bool cut();
    // Copies the work file to the submission files in `encoding`, its
    // lines up to the first cut to targets[0], those up to the next to
    // targets[1], and so on; all whole or none: each existing file of a
    // target's name is replaced only once every copy is made. The work file
    // is emptied (reset) once the copies hold its lines.
    bool publish(const std::vector<std::filesystem::path>& targets, EbookEncoding encoding);
    // Leaves the work file empty for the next run; a failure only warns,
    // since every run empties it before its first line anyway.
    void reset();
    // Shows "<book> nije kreiran. <detail>".
    void fail(const std::string& detail) const;

private:
    platform::FileHandle turn_; // held until the run ends
    FileInstance& work_;
    Str<5000>& field_;
    std::string book_;
    EbookFileCalls calls_;
    std::filesystem::path folder_, workPath_;
    OpenFiles open_;
    bool dirty_ = false; // the work file holds lines of this run
    std::string block_;  // lines not yet handed to the text file
    StreamSum written_;  // every byte handed to it, line ends included
    std::vector<std::uint64_t> cuts_; // where each submission file after the first begins
    bool flush();
    bool takeTurn(std::chrono::milliseconds wait);
};

} // namespace tolvera::ebooks
