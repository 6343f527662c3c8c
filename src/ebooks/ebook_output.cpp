#include "ebooks/ebook_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "dictionary/error_manager.h"
#include "dictionary/file.h"
#include "dictionary/paths.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace tolvera::ebooks {

namespace {

const char* const kTemplate = "Bris_in.txt";

// The system's error text and its number, as file messages show it.
std::string systemError(const std::error_code& ec) { return ec.message() + " (" + std::to_string(ec.value()) + ")"; }
std::string lastError() { return systemError(std::error_code(errno, std::generic_category())); }

constexpr std::size_t kFieldWidth = 5000;

// One work file per book, in one folder for the whole program.
std::mutex& workFileTurn(const std::string& label) {
    static std::mutex kif, kuf;
    return label == "KIFISPOR" ? kif : kuf;
}

struct FileCloser {
    void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openFile(const fs::path& p, const char* mode) {
#ifdef _WIN32
    std::wstring m(mode, mode + std::char_traits<char>::length(mode));
    return FilePtr(_wfopen(p.c_str(), m.c_str()));
#else
    return FilePtr(std::fopen(p.c_str(), mode));
#endif
}

// Written data reach the disk before the file takes the submission name.
bool syncFile(std::FILE* f) {
    if (std::fflush(f) != 0) return false;
#ifdef _WIN32
    return _commit(_fileno(f)) == 0;
#else
    return fsync(fileno(f)) == 0;
#endif
}

// Replaces an existing file of the same name in one step.
bool replaceFile(const fs::path& from, const fs::path& to, std::error_code& ec) {
#ifdef _WIN32
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    ec = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    return false;
#else
    fs::rename(from, to, ec);
    if (ec) return false;
    // The rename itself survives a power cut once the folder is synced.
    int d = ::open(to.parent_path().c_str(), O_RDONLY);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return true;
#endif
}

} // namespace

void StreamSum::word(std::uint64_t w) {
    h_ ^= w;
    h_ *= 0xff51afd7ed558ccdULL;
    h_ ^= h_ >> 32;
}

void StreamSum::add(const char* p, std::size_t n) {
    size_ += n;
    while (n > 0 && restLen_ > 0) {
        rest_[restLen_++] = static_cast<unsigned char>(*p++);
        --n;
        if (restLen_ == 8) {
            std::uint64_t w;
            std::memcpy(&w, rest_, 8);
            word(w);
            restLen_ = 0;
        }
    }
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        word(w);
    }
    while (n-- > 0) rest_[restLen_++] = static_cast<unsigned char>(*p++);
}

std::uint64_t StreamSum::value() const {
    std::uint64_t w = 0;
    std::memcpy(&w, rest_, restLen_);
    std::uint64_t h = h_ ^ w ^ (static_cast<std::uint64_t>(restLen_) << 56);
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 29);
}

std::string pathText(const fs::path& p) {
    auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

OpenFiles::~OpenFiles() {
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it) (*it)->close();
}

void OpenFiles::open(FileInstance& f) {
    f.open();
    opened_.push_back(&f);
}

EbookOutput::EbookOutput(FileInstance& work, Str<5000>& field, std::string book)
    : work_(work), field_(field), book_(std::move(book)) {}

EbookOutput::~EbookOutput() {
    if (dirty_) work_.truncate();
}

void EbookOutput::fail(const std::string& detail) const { errors().notify(book_ + " nije kreiran. " + detail); }

bool EbookOutput::prepare() {
    turn_ = std::unique_lock<std::mutex>(workFileTurn(work_.layout().label));
    folder_ = tolveraFolder();
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec || !fs::is_directory(folder_)) {
        fail("Folder " + pathText(folder_) + " se ne može napraviti. Greška: " +
             systemError(ec ? ec : std::make_error_code(std::errc::not_a_directory)) + ".");
        return false;
    }
    const fs::path tpl = folder_ / kTemplate;
    if (!fs::exists(tpl, ec)) {
        FilePtr f = openFile(tpl, "ab");
        if (!f || std::fclose(f.release()) != 0) {
            fail("File " + pathText(tpl) + " se ne može napraviti. Greška: " + lastError() + ".");
            return false;
        }
    }
    open_.open(work_);
    workPath_ = work_.path();
    // Every run starts from an empty work file, whatever an earlier run left.
    if (!work_.truncate()) {
        fail("Radni file " + pathText(workPath_) + " se ne može isprazniti.");
        return false;
    }
    block_.clear();
    written_ = StreamSum{};
    return true;
}

bool EbookOutput::add(const std::string& line) {
    if (line.size() > kFieldWidth) {
        fail("Red je duži od 5000 znakova i ne stane u radni file " + pathText(workPath_) + ".");
        return false;
    }
    if (!block_.empty() && block_.size() + 2 + line.size() > kFieldWidth && !flush()) return false;
    if (!block_.empty()) block_ += "\r\n";
    block_ += line;
    return true;
}

// The text file adds the last CR LF of the block itself.
bool EbookOutput::flush() {
    if (block_.empty()) return true;
    field_ = block_;
    dirty_ = true;
    if (field_.view().size() != block_.size() || !work_.append()) {
        fail("Red se ne može upisati u radni file " + pathText(workPath_) + ".");
        return false;
    }
    written_.add(block_.data(), block_.size());
    written_.add("\r\n", 2);
    block_.clear();
    return true;
}

bool EbookOutput::publish(const fs::path& target) {
    if (!flush()) return false;
    fs::path tmp = target;
    tmp += ".tmp";
    FilePtr in = openFile(workPath_, "rb");
    if (!in) {
        fail("Radni file " + pathText(workPath_) + " se ne može čitati. Greška: " + lastError() + ".");
        return false;
    }
    FilePtr out = openFile(tmp, "wb");
    if (!out) {
        fail("File " + pathText(tmp) + " se ne može napraviti. Greška: " + lastError() + ".");
        return false;
    }
    auto abandon = [&](const std::string& detail) {
        out.reset();
        std::error_code ignored;
        fs::remove(tmp, ignored);
        fail(detail);
        return false;
    };

    StreamSum copied;
    std::vector<char> buf(1 << 16);
    for (;;) {
        std::size_t n = std::fread(buf.data(), 1, buf.size(), in.get());
        if (n > 0) {
            copied.add(buf.data(), n);
            if (std::fwrite(buf.data(), 1, n, out.get()) != n)
                return abandon("File " + pathText(tmp) + " se ne može upisati. Greška: " + lastError() + ".");
        }
        if (n < buf.size()) {
            if (std::ferror(in.get()))
                return abandon("Radni file " + pathText(workPath_) + " se ne može čitati. Greška: " + lastError() + ".");
            break;
        }
    }
    in.reset();
    // The copy must be exactly the lines of this run: nothing left over,
    // nothing missing, nothing another run added meanwhile.
    if (copied.size() != written_.size() || copied.value() != written_.value())
        return abandon("Radni file " + pathText(workPath_) + " ne sadrži tačno redove upisane u ovom poslu.");
    if (!syncFile(out.get()))
        return abandon("File " + pathText(tmp) + " se ne može upisati. Greška: " + lastError() + ".");
    if (std::fclose(out.release()) != 0) {
        std::string err = lastError();
        return abandon("File " + pathText(tmp) + " se ne može zatvoriti. Greška: " + err + ".");
    }
    std::error_code ec;
    if (!replaceFile(tmp, target, ec))
        return abandon("File " + pathText(tmp) + " se ne može preimenovati u " + pathText(target) + ". Greška: " +
                       systemError(ec) + ".");
    return true;
}

void EbookOutput::reset() {
    dirty_ = false;
    if (!work_.truncate())
        errors().notify("Radni file " + pathText(workPath_) + " se ne može isprazniti; sljedeći posao ga prazni na početku.");
}

} // namespace tolvera::ebooks
