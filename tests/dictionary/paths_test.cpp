// Where the e-books go: the folder the setting TOLVERA_FOLDER names, letters
// outside ASCII included, or the system's own folder without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "dictionary/paths.h"
#include "support/system.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

// The variables as they were, put back after the test.
class Saved {
public:
    explicit Saved(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) value_ = v;
    }
    ~Saved() {
        if (value_) setEnv(name_, *value_);
        else unsetEnv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> value_;
};

TEST(EbookFolder, TheSettingNamesItOrTheSystemsFolderServes) {
    Saved folder("TOLVERA_FOLDER"), home("HOME");
    TempDir dir;
    setEnv("HOME", dir.path().string());
    const std::string named = (dir / "E-knjige Čelić šđž").string();
    struct Case {
        const char* what;
        std::optional<std::string> setting;
        fs::path expected;
    };
    const Case cases[] = {
        {"named, with Bosnian letters", named, fs::path(std::u8string(named.begin(), named.end()))},
        {"empty", std::string(), systemEbookFolder(dir.path())},
        {"not set", std::nullopt, systemEbookFolder(dir.path())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setting) setEnv("TOLVERA_FOLDER", *c.setting);
        else unsetEnv("TOLVERA_FOLDER");
        EXPECT_EQ(tolveraFolder(), c.expected);
        EXPECT_EQ(tolveraFolder().native(), c.expected.native());
    }
}

} // namespace
} // namespace tolvera::test
