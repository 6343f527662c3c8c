// tolvera-cli built without Qt (the Windows build of the core) has no print,
// and says so when asked to print.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

TEST(CliWithoutQt, PrintSaysWhyItCannot) {
    if (TOLVERA_CLI_PRINTS) GTEST_SKIP() << "this tolvera-cli prints (its tests: tests/cli/print)";
    TempDir d;
    for (const char* args : {"print kif --company 1 --from 01.03.2012 --to 31.03.2012 --pdf kif.pdf", "print"}) {
        SCOPED_TRACE(args);
        CliRun r = runCli(d.path(), args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("tolvera-cli print: this tolvera-cli is built without Qt, which draws the pages, so it cannot print"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(std::filesystem::exists(d / "kif.pdf"));
    }
    CliRun help = runCli(d.path(), "--help");
    EXPECT_NE(help.out.find("not in this build: it has no Qt to draw the pages"), std::string::npos) << help.out;
}

} // namespace
} // namespace tolvera::test
