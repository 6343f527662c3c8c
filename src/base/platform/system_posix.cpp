/*
 * Meets each need with the C library and passes bytes on without converting them; the e-book
 * folder falls back to the current directory when HOME gives nothing.
 */
#include "base/platform/system.h"

#include <cstdlib>
#include <ctime>

namespace tolvera::platform {

std::optional<std::filesystem::path> environmentPath(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::filesystem::path(v);
}

std::filesystem::path defaultEbookFolder() {
    return environmentPath("HOME").value_or(std::filesystem::path(".")) / "Tolvera";
}

std::tm localNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// With argc 0 both ends are argv, so the list is empty.
std::vector<std::string> utf8Arguments(int argc, char** argv) { return {argv + (argc > 0 ? 1 : 0), argv + argc}; }

void binaryStandardStreams() {}

} // namespace tolvera::platform
