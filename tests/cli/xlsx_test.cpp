// tolvera-cli xlsx in every build: a workbook where the build has
// libxlsxwriter (the Linux and the Windows build), else a clear refusal.
// The workbook's cells are read back in tests/sheets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/run_cli.h"
#include "support/system.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& label) {
    return std::string(TOLVERA_FIXTURES) + "/ebooks/fixtures/" + label + ".csv";
}

TEST(CliXlsx, WritesAWorkbookOrSaysItsBuildHasNone) {
    TempDir work, out;
    for (const char* label : {"PPODAC", "PKOMIT", "KIFPED"}) {
        CliRun r = runCli(work.path(), std::string("import ") + label + " '" + fixture(label) + "'");
        ASSERT_EQ(r.code, 0) << label << ": " << r.err;
    }
    const fs::path file = out / "kif.xlsx";
    CliRun r = runCli(work.path(), "xlsx kif --company 7 --from 01.03.2012 --to 31.03.2012 --out '" + file.string() + "'");
    if (!TOLVERA_HAS_XLSX) {
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("built without libxlsxwriter"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(file));
        return;
    }
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, file.string() + ": 7 rows\n");
    // A zip holding the sheet, complete to its end record, and nothing else left.
    const std::string bytes = readBytes(file);
    ASSERT_GT(bytes.size(), 22u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
    EXPECT_NE(bytes.find("xl/worksheets/sheet1.xml"), std::string::npos);
    EXPECT_NE(bytes.rfind(std::string("PK\x05\x06", 4)), std::string::npos);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(out.path())) ++entries;
    EXPECT_EQ(entries, 1u);
}

#ifdef __linux__
// On Linux tolvera-cli hands xlsx to tolvera-cli-xlsx beside it, so that no
// other command loads libxlsxwriter; a copy of tolvera-cli alone says that
// it cannot, and writes nothing.
TEST(CliXlsx, WithoutTheWriterBesideItSaysSo) {
    if (!TOLVERA_HAS_XLSX) GTEST_SKIP() << "built without libxlsxwriter";
    TempDir work, alone, io;
    fs::copy_file(TOLVERA_CLI, alone / "tolvera-cli");
    const fs::path file = io / "kif.xlsx";
    const int code = runProgram(alone / "tolvera-cli",
                                {"xlsx", "kif", "--company", "7", "--from", "01.03.2012", "--to", "31.03.2012", "--out", file.string()},
                                work.path(), io / "alone.out", io / "alone.err");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(readBytes(io / "alone.out"), "");
    EXPECT_NE(readBytes(io / "alone.err").find("tolvera-cli xlsx: cannot start " + (alone / "tolvera-cli-xlsx").string()),
              std::string::npos)
        << readBytes(io / "alone.err");
    EXPECT_FALSE(fs::exists(file));
}
#endif

} // namespace
} // namespace tolvera::test
