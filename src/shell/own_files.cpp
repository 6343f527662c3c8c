/*
 * Tells whether a path ends in a name the program keeps for itself. The names are gathered once,
 * on the first call, from two fixed ones and the storage layouts; the folder plays no part, and
 * nothing on the disk is looked at.
 */
#include "shell/own_files.h"

#include <cctype>
#include <vector>

#include "dictionary/paths.h"
#include "dictionary/records.h"
#include "shell/settings_file.h"

namespace tolvera {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> ownNames() {
    std::vector<std::string> names{SettingsFile::kFileName, kEbookTemplate};
    for (const Layout* l : allLayouts()) {
        if (l->storage == StorageKind::Text) names.push_back(l->fileName);
        if (l->storage != StorageKind::Keyed) continue;
        const std::string db = l->label + ".sqlite";
        // The empty suffix adds the database itself.
        for (const char* side : {"", "-journal", "-wal", "-shm"}) names.push_back(db + side);
    }
    return names;
}

} // namespace

std::optional<std::string> ownFileName(const std::filesystem::path& p) {
    static const std::vector<std::string> names = ownNames();
    const auto u8 = p.filename().u8string();
    std::string name = lower(std::string(u8.begin(), u8.end()));
    // Windows drops dots and blanks at the end of a name.
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    // The listed spelling is returned, not the one in the path.
    for (const std::string& n : names)
        if (lower(n) == name) return n;
    return std::nullopt;
}

} // namespace tolvera
