#include "ebooks/ebook_output.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "base/platform/files.h"
#include "dictionary/error_manager.h"
#include "dictionary/file.h"
#include "dictionary/paths.h"

namespace fs = std::filesystem;

namespace tolvera::ebooks {

namespace {

// The system's error text and its number, as file messages show it.
std::string systemError(const std::error_code& ec) { return ec.message() + " (" + std::to_string(ec.value()) + ")"; }

constexpr std::size_t kFieldWidth = 5000;

// A symbolic link, or a file with another name elsewhere (a hard link):
// writing to it would change a file outside the e-book folder.
bool isLink(const fs::path& p) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (fs::is_symlink(st)) return true;
    return fs::is_regular_file(st) && fs::hard_link_count(p, ec) > 1 && !ec;
}

const char* const kLink = " je veza na drugi file (simbolička ili čvrsta); ";

bool nameTaken(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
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

EbookOutput::EbookOutput(FileInstance& work, Str<5000>& field, std::string book, EbookFileCalls calls)
    : work_(work), field_(field), book_(std::move(book)), calls_(std::move(calls)) {
    if (!calls_.sync) calls_.sync = platform::syncFile;
    if (!calls_.rename) calls_.rename = platform::replaceFile;
}

EbookOutput::~EbookOutput() {
    if (dirty_) work_.truncate();
}

void EbookOutput::fail(const std::string& detail) const { errors().notify(book_ + " nije kreiran. " + detail); }

bool EbookOutput::takeTurn(std::chrono::milliseconds wait) {
    const std::string work = pathText(workPath_);
    if (isLink(workPath_)) {
        fail("Radni file " + work + kLink + "kroz nju se ne piše.");
        return false;
    }
    std::error_code ec;
    turn_ = platform::openFile(workPath_, platform::Open::Append, ec);
    if (!turn_) {
        fail("Radni file " + work + " se ne može otvoriti. Greška: " + systemError(ec) + ".");
        return false;
    }
    // Every copy of the program on this machine shares the work file: runs
    // take turns on it, waiting a while for the run before them to end.
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!platform::tryLockFile(turn_.get(), ec)) {
        if (ec) {
            fail("Radni file " + work + " se ne može zaključati. Greška: " + systemError(ec) + ".");
            return false;
        }
        if (std::chrono::steady_clock::now() >= until) {
            const auto ms = wait.count();
            std::string s = std::to_string(ms / 1000);
            if (ms % 1000) s += "," + std::to_string(ms % 1000 / 100);
            fail("Radni file " + work + " koristi drugi posao (u ovom ili drugom primjerku programa) i nije se oslobodio za " +
                 s + " s. Pokušajte ponovo kad taj posao završi.");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool EbookOutput::prepare(std::chrono::milliseconds turnWait) {
    folder_ = tolveraFolder();
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec || !fs::is_directory(folder_)) {
        fail("Folder " + pathText(folder_) + " se ne može napraviti. Greška: " +
             systemError(ec ? ec : std::make_error_code(std::errc::not_a_directory)) + ".");
        return false;
    }
    // The template is made only where nothing has its name, so never
    // through a link.
    const fs::path tpl = folder_ / kEbookTemplate;
    if (!nameTaken(tpl)) {
        platform::FileHandle f = platform::openFile(tpl, platform::Open::CreateNew, ec);
        if (!f && ec != std::errc::file_exists) {
            fail("File " + pathText(tpl) + " se ne može napraviti. Greška: " + systemError(ec) + ".");
            return false;
        }
    }
    workPath_ = work_.path();
    if (!takeTurn(turnWait)) return false;
    open_.open(work_);
    // Every run starts from an empty work file, whatever an earlier run
    // left (an empty one is left alone: emptying it is a change to the disk).
    std::error_code sizeError;
    const bool empty = fs::file_size(workPath_, sizeError) == 0 && !sizeError;
    if (!empty && !work_.truncate()) {
        fail("Radni file " + pathText(workPath_) + " se ne može isprazniti.");
        return false;
    }
    block_.clear();
    written_ = StreamSum{};
    cuts_.clear();
    return true;
}

bool EbookOutput::checkTarget(const fs::path& target) const {
    if (isLink(target)) {
        fail("File " + pathText(target) + kLink + "program ga ne zamjenjuje.");
        return false;
    }
    std::error_code ec;
    if (fs::is_regular_file(target, ec) && platform::writeProtected(target)) {
        fail("File " + pathText(target) + " je zaštićen od upisa (samo za čitanje) i ostaje kakav jeste.");
        return false;
    }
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

bool EbookOutput::cut() {
    if (!flush()) return false;
    cuts_.push_back(written_.size());
    return true;
}

bool EbookOutput::publish(const std::vector<fs::path>& targets, EbookEncoding encoding) {
    if (!flush()) return false;
    if (targets.size() != cuts_.size() + 1) {
        fail("Broj file-ova ne odgovara redovima radnog file-a " + pathText(workPath_) + ".");
        return false;
    }
    for (const fs::path& target : targets)
        if (!checkTarget(target)) return false;
    if (calls_.beforeCopy) calls_.beforeCopy(workPath_);
    std::error_code ec;
    platform::FileHandle in = platform::openFile(workPath_, platform::Open::Read, ec);
    if (!in) {
        fail("Radni file " + pathText(workPath_) + " se ne može čitati. Greška: " + systemError(ec) + ".");
        return false;
    }
    // Each copy's name is its submission's with ".tmp": only the run
    // holding the work file's turn uses it. Whatever an earlier run left
    // there goes (a link is removed, not followed), and the copy is made as
    // a new file.
    struct Copy {
        fs::path tmp;
        platform::FileHandle out;
    };
    std::vector<Copy> copies;
    auto abandon = [&](const std::string& detail) {
        for (Copy& c : copies) {
            c.out.reset();
            std::error_code ignored;
            fs::remove(c.tmp, ignored);
        }
        fail(detail);
        return false;
    };
    auto errnoText = [] { return systemError(std::error_code(errno, std::generic_category())); };
    for (const fs::path& target : targets) {
        fs::path tmp = target;
        tmp += ".tmp";
        if (nameTaken(tmp) && !fs::is_directory(fs::symlink_status(tmp, ec))) fs::remove(tmp, ec);
        platform::FileHandle out = platform::openFile(tmp, platform::Open::CreateNew, ec);
        if (!out) return abandon("File " + pathText(tmp) + " se ne može napraviti. Greška: " + systemError(ec) + ".");
        copies.push_back({tmp, std::move(out)});
    }

    // The work file read once; its bytes go to the copy whose range holds them.
    StreamSum copied;
    std::vector<char> buf(1 << 16);
    std::string text; // a piece in UTF-8: each Windows-1250 byte is a character of its own
    std::size_t at = 0; // the copy being written
    std::uint64_t offset = 0;
    for (;;) {
        const std::size_t n = std::fread(buf.data(), 1, buf.size(), in.get());
        copied.add(buf.data(), n);
        for (std::size_t done = 0; done < n;) {
            while (at < cuts_.size() && offset >= cuts_[at]) ++at;
            const std::uint64_t end = at < cuts_.size() ? cuts_[at] : ~0ULL;
            const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(n - done, end - offset));
            const char* bytes = buf.data() + done;
            std::size_t size = piece;
            if (encoding == EbookEncoding::Utf8) {
                text.clear();
                appendUtf8(text, std::string_view(bytes, piece));
                bytes = text.data();
                size = text.size();
            }
            if (std::fwrite(bytes, 1, size, copies[at].out.get()) != size)
                return abandon("File " + pathText(copies[at].tmp) + " se ne može upisati. Greška: " + errnoText() + ".");
            done += piece;
            offset += piece;
        }
        if (n < buf.size()) {
            if (std::ferror(in.get()))
                return abandon("Radni file " + pathText(workPath_) + " se ne može čitati. Greška: " + errnoText() + ".");
            break;
        }
    }
    in.reset();
    // The copies must be exactly the lines of this run: nothing left over,
    // nothing missing, nothing another run added meanwhile.
    if (copied.size() != written_.size() || copied.value() != written_.value())
        return abandon("Radni file " + pathText(workPath_) + " ne sadrži tačno redove upisane u ovom poslu.");
    // The lines are in the copies: the work file is emptied now, so that the
    // copies' sync makes both changes lasting at once.
    reset();
    for (Copy& c : copies) {
        if (!calls_.sync(c.out.get(), ec))
            return abandon("File " + pathText(c.tmp) + " se ne može upisati. Greška: " + systemError(ec) + ".");
        if (std::fclose(c.out.release()) != 0) {
            std::string err = errnoText();
            return abandon("File " + pathText(c.tmp) + " se ne može zatvoriti. Greška: " + err + ".");
        }
    }
    for (std::size_t k = 0; k < copies.size(); ++k) {
        if (!calls_.rename(copies[k].tmp, targets[k], ec)) {
            const std::string detail = "File " + pathText(copies[k].tmp) + " se ne može preimenovati u " +
                                       pathText(targets[k]) + ". Greška: " + systemError(ec) + ".";
            copies.erase(copies.begin(), copies.begin() + static_cast<std::ptrdiff_t>(k));
            if (k > 0) return abandon(detail + " File-ovi prije njega su zamijenjeni novim; napravite knjigu ponovo.");
            return abandon(detail);
        }
    }
    return true;
}

void EbookOutput::reset() {
    if (!dirty_) return; // emptied already
    dirty_ = false;
    if (!work_.truncate())
        errors().notify("Radni file " + pathText(workPath_) + " se ne može isprazniti; sljedeći posao ga prazni na početku.");
}

} // namespace tolvera::ebooks
