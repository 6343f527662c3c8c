// tolvera-cli built without a library a command needs (the Windows build of
// the core has no Qt to draw pages and no libxlsxwriter) keeps the command,
// which says why it cannot do it and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

// Only a build that leaves a command out has this to show.
#if !TOLVERA_CLI_PRINTS || !TOLVERA_CLI_WORKBOOKS || !TOLVERA_HAS_SERVER
TEST(CliNotBuilt, ACommandLeftOutSaysWhy) {
    struct Case {
        bool built;
        const char* args;
        const char* says;
        const char* helpSays;
    };
    const Case cases[] = {
        {TOLVERA_CLI_PRINTS, "print kif --company 1 --from 01.03.2012 --to 31.03.2012 --pdf out.pdf",
         "tolvera-cli print: this tolvera-cli is built without Qt, which draws the pages, so it cannot print",
         "not in this build: it has no Qt to draw the pages"},
        {TOLVERA_CLI_WORKBOOKS, "xlsx kuf --company 1 --from 01.03.2012 --to 31.03.2012 --out out.xlsx",
         "tolvera-cli xlsx: this build of tolvera-cli has no workbooks", "not in this build (built without libxlsxwriter)"},
        {TOLVERA_HAS_SERVER, "copy --to postgresql://tolvera@127.0.0.1:1/ured",
         "tolvera-cli copy: this build of tolvera-cli has no server engine", "Not in this build: it has no server engine"},
    };
    int leftOut = 0;
    for (const auto& c : cases) {
        if (c.built) continue; // its own tests show what it does
        ++leftOut;
        SCOPED_TRACE(c.args);
        TempDir d;
        CliRun r = runCli(d.path(), c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        for (const auto& e : std::filesystem::directory_iterator(d.path())) ADD_FAILURE() << "written: " << e.path();
        CliRun help = runCli(d.path(), "--help");
        EXPECT_NE(help.out.find(c.helpSays), std::string::npos) << help.out;
    }
    EXPECT_GT(leftOut, 0);
}
#endif

} // namespace
} // namespace tolvera::test
