// A stand-in web browser for the tests: writes its arguments, one a line,
// into the file that TOLVERA_BROWSER_ARGS names, written whole in one go.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* to = std::getenv("TOLVERA_BROWSER_ARGS");
    if (!to) return 2;
    std::string all;
    for (int i = 1; i < argc; ++i) all += std::string(argv[i]) + "\n";
    const std::string part = std::string(to) + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return 1;
    const bool written = std::fwrite(all.data(), 1, all.size(), f) == all.size();
    if (std::fclose(f) != 0 || !written) return 1;
    std::remove(to);
    return std::rename(part.c_str(), to) == 0 ? 0 : 1;
}
