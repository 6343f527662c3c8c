#pragma once
// The text of a PDF as a standard PDF tool reads it (poppler's pdftotext),
// and whether pieces of it come in a given order.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace tolvera::test {

// The text of `pdf`, its lines laid out as on the page; empty when the tool
// cannot read it.
inline std::string pdfText(const std::filesystem::path& pdf) {
    TempDir io;
    const auto out = io / "text.txt";
    const std::string cmd = "pdftotext -layout -enc UTF-8 '" + pdf.string() + "' '" + out.string() + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return {};
    return readBytes(out);
}

// The output of a command line (the tests' own paths, no quotes in them).
inline std::string commandOutput(const std::string& cmd) {
    TempDir io;
    const auto out = io / "out.txt";
    if (std::system((cmd + " >'" + out.string() + "' 2>&1").c_str()) != 0) return {};
    return readBytes(out);
}

// Empty when each of `pieces` is found in `text` after the one before;
// otherwise the first piece that is not.
inline std::string missingInOrder(const std::string& text, const std::vector<std::string>& pieces) {
    std::size_t at = 0;
    for (const std::string& p : pieces) {
        const std::size_t f = text.find(p, at);
        if (f == std::string::npos) return p;
        at = f + p.size();
    }
    return {};
}

} // namespace tolvera::test
