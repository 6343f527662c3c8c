#pragma once
// The text of a PDF as a standard PDF tool reads it (poppler's pdftotext),
// and whether pieces of it come in a given order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/system.h"
#include "support/temp_dir.h"

namespace tolvera::test {

// Whether poppler's tools are at hand to read a PDF back: on Linux and
// under Wine; a test that needs them skips on a real Windows.
inline bool pdfToolsAtHand() { return hostToolsAtHand(); }
#define TOLVERA_NEEDS_PDF_TOOLS()                                                                         \
    if (!::tolvera::test::pdfToolsAtHand())                                                            \
    GTEST_SKIP() << "reads the PDF back with poppler's tools, Linux programs, which this system has not"

// What poppler's `tool` writes to its standard output for `args` (files
// named with hostPath); empty when it fails.
inline std::string toolOutput(const std::string& tool, const std::vector<std::string>& args) {
    TempDir io;
    if (runHostTool(tool, args, io / "out.txt") != 0) return {};
    return readBytes(io / "out.txt");
}

// The text of `pdf`, its lines laid out as on the page; empty when the tool
// cannot read it.
inline std::string pdfText(const std::filesystem::path& pdf) {
    return toolOutput("pdftotext", {"-layout", "-enc", "UTF-8", hostPath(pdf), "-"});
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
