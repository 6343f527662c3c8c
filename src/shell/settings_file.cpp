/*
 * Reads and changes an INI file as a list of raw Windows-1250 lines, so that whatever is not
 * changed is written back as it was read. Reading goes from load through findSection and keyValue
 * to a value. Writing loads the lines afresh, lets apply change one section, and calls save only
 * when apply reports a difference. A single process-wide lock guards the file, and writers hold it
 * from load to save; the helpers do not lock, so their callers must.
 */
#include "shell/settings_file.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <utility>
#include <random>
#include <vector>

#include "base/platform/files.h"
#include "base/text.h"

namespace tolvera {

namespace {

// One lock for every settings file of the process: windows on several
// threads write their sections, and a read-change-write must not interleave.
std::mutex& fileLock() {
    // Created at the first call, so it is ready even for a settings file used while other static
    // objects are still being set up.
    static std::mutex m;
    return m;
}

using Lines = std::vector<std::string>; // Windows-1250, without line ends

Lines load(const std::filesystem::path& path) {
    Lines lines;
    // Missing or unreadable (no permission, a directory in its place): empty.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return lines;
    std::string all;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return lines;
        all.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return lines;
    } catch (const std::exception&) {
        return lines;
    }
    // Splits at LF and drops one CR before it. A last line without a line end is kept, and a line
    // end at the very end adds no empty line: "a\r\nb" and "a\r\nb\r\n" both give two lines.
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Names compare without regard to case, as Windows compares them.
bool sameName(std::string_view a, std::string_view b) { return compareBosnian(trimBoth(a), trimBoth(b)) == 0; }

// The name of a "[Section]" line, or nothing.
std::optional<std::string_view> sectionName(std::string_view line) {
    std::string_view t = trimBoth(line);
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    // Text after the first closing bracket is ignored, and a line without one is no header.
    auto close = t.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trimBoth(t.substr(1, close - 1));
}

// Key and value of a "key=value" line; comments and other lines give nothing.
std::optional<std::pair<std::string_view, std::string_view>> keyValue(std::string_view line) {
    std::string_view t = trimBoth(line);
    if (t.empty() || t.front() == ';') return std::nullopt;
    // Only the first equals sign separates, so a value may hold more of them: "Baza=host=a port=5"
    // gives the key "Baza" and the value "host=a port=5".
    auto eq = t.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return std::make_pair(trimBoth(t.substr(0, eq)), trimBoth(t.substr(eq + 1)));
}

// [begin, end) of the first section of that name: the lines after its header.
bool findSection(const Lines& lines, std::string_view section, std::size_t& begin, std::size_t& end) {
    // A later section of the same name is never reached, neither for reading nor for changing. The
    // range ends before the next header or at the end of the file, and is empty when a header
    // follows directly.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto name = sectionName(lines[i]);
        if (!name || !sameName(*name, section)) continue;
        begin = i + 1;
        end = begin;
        while (end < lines.size() && !sectionName(lines[end])) ++end;
        return true;
    }
    return false;
}

// The first matching key wins. "Key=" gives an empty text, which is not the same as nothing for a
// missing key.
std::optional<std::string> getRaw(const Lines& lines, std::string_view section, std::string_view key) {
    std::size_t b, e;
    if (!findSection(lines, section, b, e)) return std::nullopt;
    for (std::size_t i = b; i < e; ++i)
        if (auto kv = keyValue(lines[i]); kv && sameName(kv->first, key)) return std::string(kv->second);
    return std::nullopt;
}

struct Change {
    std::string key;
    std::optional<std::string> value; // nothing = remove
};

// Applies the changes to one section; returns whether anything differs.
bool apply(Lines& lines, std::string_view section, const std::vector<Change>& changes) {
    bool changed = false;
    std::size_t b, e;
    if (!findSection(lines, section, b, e)) {
        // Removing keys from a section that does not exist must not create it; only a value to set
        // does.
        bool anySet = false;
        for (auto& c : changes) anySet |= c.value.has_value();
        if (!anySet) return false;
        lines.push_back("[" + std::string(section) + "]");
        // The new section is empty and last in the file, so both ends lie just past its header.
        b = e = lines.size();
        changed = true;
    }
    for (auto& c : changes) {
        std::optional<std::size_t> at;
        // The index moves on only when a line stays: after an erase the next line has moved into
        // the same place.
        for (std::size_t i = b; i < e;) {
            auto kv = keyValue(lines[i]);
            if (!kv || !sameName(kv->first, c.key)) { ++i; continue; }
            if (c.value && !at) {
                const std::string line = c.key + "=" + *c.value;
                // Compares the whole line, so "xpos = 5" becomes "XPos=5" and counts as a change
                // although the value is the same.
                if (lines[i] != line) { lines[i] = line; changed = true; }
                at = i++;
            } else {
                // removed, or a later duplicate that would only confuse a reader
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
                // The section has become a line shorter; without this the loop would run into the
                // next section's lines.
                --e;
                changed = true;
            }
        }
        if (c.value && !at) {
            // New keys go after the section's last line that is not blank.
            std::size_t pos = e;
            while (pos > b && trimBoth(lines[pos - 1]).empty()) --pos;
            // Blank lines that part this section from the next stay behind the new key. With a
            // header at 0, "x=1" at 1, a blank at 2 and the next header at 3, the key goes in at
            // 2.
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pos), c.key + "=" + *c.value);
            ++e;
            changed = true;
        }
    }
    return changed;
}

std::string errorText(const std::error_code& ec) { return ec.message(); }

// Writes the whole file beside the old one and puts it in its place.
bool save(const std::filesystem::path& path, const Lines& lines, std::string* error) {
    std::string data;
    for (auto& l : lines) {
        data += l;
        data += "\r\n";
    }
    auto fail = [&](const std::string& why) {
        if (error) *error = "Datoteka postavki " + path.filename().string() + " se ne može upisati: " + why;
        return false;
    };
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    // load reads a directory or other special file as empty, so without this refusal it would be
    // taken for a new file to write.
    if (exists && !std::filesystem::is_regular_file(path, ec)) return fail("nije obična datoteka");
    // A read-only settings file stays as it is, for every user.
    if (exists && platform::writeProtected(path)) return fail("zaštićena je od upisa (samo za čitanje)");

    // A name of this copy of the program; one left over by a copy that died
    // while writing is skipped.
    static const std::string copy = std::to_string(std::random_device{}());
    // Gives every attempt in this process its own number, also across different settings files.
    static std::atomic<unsigned> counter{0};
    // The temporary file lies in the target's directory, as a rename cannot cross file systems.
    // For a bare file name dir is empty, which leaves both in the working directory.
    const std::filesystem::path dir = path.parent_path();
    const std::string tmpName = "." + path.filename().string() + ".tmp" + copy + "-";
    std::filesystem::path tmp;
    platform::FileHandle out;
    for (int attempt = 0; attempt < 100 && !out; ++attempt) {
        tmp = dir / (tmpName + std::to_string(counter++));
        out = platform::openFile(tmp, platform::Open::CreateNew, ec);
        // Only a name already taken is worth another number; any other error would come again, so
        // it ends the loop and is reported.
        if (!out && ec != std::errc::file_exists) break;
    }
    if (!out) return fail(errorText(ec));
    // Closes before removing, as Windows does not normally delete an open file. A failure to
    // remove is dropped, so the message keeps the first cause. The callers build that text before
    // the call, while errno still holds it.
    auto abandon = [&](const std::string& why) {
        out.reset();
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
        return fail(why);
    };
    if (std::fwrite(data.data(), 1, data.size(), out.get()) != data.size())
        return abandon(errorText(std::error_code(errno, std::generic_category())));
    // The data is synced before the replacement, so that after a crash the settings file's name
    // does not stand for contents that never reached the disk.
    if (!platform::syncFile(out.get(), ec)) return abandon(errorText(ec));
    // Buffered data may fail to be written only at the close, so its result counts too. release
    // gives up ownership first, so the handle does not close the file a second time.
    if (std::fclose(out.release()) != 0) return abandon(errorText(std::error_code(errno, std::generic_category())));
    if (!platform::replaceFile(tmp, path, ec)) return abandon(errorText(ec));
    return true;
}

// The whole text must be a number that fits an int: "12px", an empty text and an overflow all give
// nothing. from_chars takes a minus but no plus, so a leading plus is stepped over.
std::optional<int> wholeNumber(const std::optional<std::string>& s) {
    if (!s || s->empty()) return std::nullopt;
    int v = 0;
    const char* b = s->data();
    const char* e = b + s->size();
    if (*b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc{} || r.ptr != e) return std::nullopt;
    return v;
}

// Any other text, and a missing key, count as no.
bool yes(const std::optional<std::string>& s) { return s && sameName(*s, "Yes"); }

} // namespace

SettingsFile::SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

SettingsFile& SettingsFile::program() {
    static SettingsFile f;
    return f;
}

void SettingsFile::start() {
    std::lock_guard lock(fileLock());
    // Kept as the file's own bytes, without conversion, so finish can write them back unchanged.
    sectors_ = getRaw(load(path_), kManagerSection, kSectorsKey);
}

// Needs start first: without it, or when the key was missing then, an empty "Sectors=" is written
// over whatever the file holds now. When the line already matches, the file is not touched.
bool SettingsFile::finish(std::string* error) {
    std::lock_guard lock(fileLock());
    Lines lines = load(path_);
    if (!apply(lines, kManagerSection, {{kSectorsKey, sectors_.value_or("")}})) return true;
    return save(path_, lines, error);
}

std::optional<Placement> SettingsFile::read(std::string_view procedure, bool resizable) const {
    Lines lines;
    {
        // The lock covers only the load; the lines are then this call's own copy.
        std::lock_guard lock(fileLock());
        lines = load(path_);
    }
    std::size_t b, e;
    // A section without any of the keys still gives a placement, with both flags false and the
    // numbers empty; only a missing section gives nothing.
    if (!findSection(lines, procedure, b, e)) return std::nullopt;
    Placement p;
    p.maximized = yes(getRaw(lines, procedure, "Maximize"));
    p.minimized = yes(getRaw(lines, procedure, "Minimize"));
    p.x = wholeNumber(getRaw(lines, procedure, "XPos"));
    p.y = wholeNumber(getRaw(lines, procedure, "YPos"));
    if (resizable) {
        p.width = wholeNumber(getRaw(lines, procedure, "Width"));
        p.height = wholeNumber(getRaw(lines, procedure, "Height"));
    }
    return p;
}

bool SettingsFile::write(std::string_view procedure, const Placement& p, bool resizable, std::string* error) {
    // An empty number becomes an empty change value, which apply takes as the order to remove the
    // key.
    auto num = [](const std::optional<int>& v) -> std::optional<std::string> {
        if (!v) return std::nullopt;
        return std::to_string(*v);
    };
    std::vector<Change> changes = {{"Maximize", p.maximized ? "Yes" : "No"}, {"Minimize", p.minimized ? "Yes" : "No"}};
    if (p.maximized || p.minimized) {
        for (const char* k : {"XPos", "YPos", "Width", "Height"}) changes.push_back({k, std::nullopt});
    } else {
        changes.push_back({"XPos", num(p.x)});
        changes.push_back({"YPos", num(p.y)});
        // For a window of fixed size, Width and Height are left out of the changes, so any that
        // the file holds stay there.
        if (resizable) {
            changes.push_back({"Width", num(p.width)});
            changes.push_back({"Height", num(p.height)});
        }
    }
    std::string bad;
    auto section = toCp1250(procedure, &bad);
    if (!section || section->empty()) {
        if (error) *error = "Pogrešno ime procedure za datoteku postavki.";
        return false;
    }
    // Held from load to save: a write by another thread in between would be lost when these lines
    // replace the file.
    std::lock_guard lock(fileLock());
    Lines lines = load(path_);
    if (!apply(lines, *section, changes)) return true;
    return save(path_, lines, error);
}

std::optional<std::string> SettingsFile::get(std::string_view section, std::string_view key) const {
    // A name that Windows-1250 cannot hold cannot stand in the file, so the answer is nothing.
    auto s = toCp1250(section), k = toCp1250(key);
    if (!s || !k) return std::nullopt;
    Lines lines;
    {
        std::lock_guard lock(fileLock());
        lines = load(path_);
    }
    auto v = getRaw(lines, *s, *k);
    if (!v) return std::nullopt;
    return toUtf8(*v);
}

// The checks mirror how the file is parsed: "]" would cut a section name short, "=" would split a
// key, a leading ";" or "[" would make the line a comment or possibly a header, and outer blanks
// are trimmed on reading. An empty value is allowed.
bool SettingsFile::set(std::string_view section, std::string_view key, std::optional<std::string_view> value,
                       std::string* error) {
    std::optional<std::string> s = toCp1250(section), k = toCp1250(key);
    std::optional<std::string> v;
    if (value) v = toCp1250(*value);
    // Tested before front() is called on the key, which must not be empty there.
    auto bad = [&](std::string_view what) {
        return what.empty() || what.find_first_of("\r\n") != std::string_view::npos;
    };
    // A name or value that could not be read back as it was written is refused.
    if (!s || !k || (value && !v) || bad(*s) || bad(*k) || s->find(']') != std::string::npos ||
        k->find('=') != std::string::npos || trimBoth(*k).size() != k->size() ||
        trimBoth(*s).size() != s->size() || (k->front() == ';') || (k->front() == '[') ||
        (v && (v->find_first_of("\r\n") != std::string::npos || trimBoth(*v).size() != v->size()))) {
        if (error) *error = "Ime ili vrijednost se ne može upisati u datoteku postavki.";
        return false;
    }
    std::lock_guard lock(fileLock());
    Lines lines = load(path_);
    // Removing a key that is not there changes nothing and counts as success, without a write.
    if (!apply(lines, *s, {{*k, v}})) return true;
    return save(path_, lines, error);
}

} // namespace tolvera
