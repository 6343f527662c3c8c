#pragma once
// The settings file Tolvera1.INI in the working directory: a Windows
// initialisation file (sections in brackets, key=value lines, CR LF,
// Windows-1250) that keeps window placement, one section per procedure.
//
// Every read looks at the file as it is now and every write changes only
// its own keys: the file is read again, the keys are set or removed, and
// the whole is written to a temporary file that then replaces the old one,
// so other sections, unknown keys, comments and the order of lines stay as
// they were and a crash never leaves half a file. A missing or unreadable
// file reads as empty. Safe to use from any thread.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvera {

// Where and how a window stood when it closed. Position and size are in the
// window system's units; what the file does not hold stays empty.
struct Placement {
    bool maximized = false;
    bool minimized = false;
    std::optional<int> x, y, width, height;
    friend bool operator==(const Placement&, const Placement&) = default;
};

class SettingsFile {
public:
    static constexpr const char* kFileName = "Tolvera1.INI";
    static constexpr const char* kManagerSection = "__Dont_Touch_Me__";
    static constexpr const char* kSectorsKey = "Sectors";

    // Relative paths are taken in the working directory at each access.
    explicit SettingsFile(std::filesystem::path path = kFileName);

    // The program's one settings file, .\Tolvera1.INI.
    static SettingsFile& program();

    const std::filesystem::path& path() const { return path_; }

    // Start-up and shutdown of the settings manager: "Sectors" in its own
    // section is read at the start and written back at the end.
    void start();
    bool finish(std::string* error = nullptr);

    // The placement kept under a procedure's name (`Main`, `BrowseKIFPED`);
    // nothing when the file has no such section. Width and height are read
    // only for a window the user can resize.
    std::optional<Placement> read(std::string_view procedure, bool resizable = true) const;
    // Writes "Maximize" and "Minimize"; for a window closed maximized or
    // minimized removes "XPos", "YPos", "Width" and "Height", otherwise writes
    // the position, and the size only for a resizable window. False (with a
    // message in `error`) when the file cannot be written; it is then as it was.
    bool write(std::string_view procedure, const Placement& p, bool resizable, std::string* error = nullptr);

    // Plain key access. Names and values are UTF-8 here and Windows-1250 in
    // the file; names compare without regard to case, as Windows does.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // An empty optional removes the key. False when the file cannot be
    // written or a text has a character Windows-1250 cannot hold.
    bool set(std::string_view section, std::string_view key, std::optional<std::string_view> value,
             std::string* error = nullptr);

private:
    std::filesystem::path path_;
    std::optional<std::string> sectors_; // as read at the start (Windows-1250)
};

} // namespace tolvera
