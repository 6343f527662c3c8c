#include "dictionary/paths.h"

#include <cstdlib>

namespace tolvera {

std::filesystem::path tolveraFolder() {
    if (const char* f = std::getenv("TOLVERA_FOLDER"); f && *f) return std::filesystem::path(f);
#ifdef _WIN32
    return std::filesystem::path("C:\\Tolvera\\");
#else
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / "Tolvera";
#endif
}

} // namespace tolvera
