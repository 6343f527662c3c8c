#pragma once
// Whole files as bytes, for tests that compare or prepare them.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tolvera::test {

// The file's bytes; empty when it cannot be read.
inline std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace tolvera::test
