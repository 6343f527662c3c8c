// The exit codes of tolvera-cli, the same in every command (0 done, 1
// failed, 2 bad arguments, 3 an e-book written but not fit to hand in), and
// what each command does before it writes anything: an unknown company, a
// period that ends before it starts, a damaged data file, lost output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/outside_db.h"
#include "support/run_cli.h"
#include "support/system.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& label) {
    return std::string(TOLVERA_FIXTURES) + "/ebooks/fixtures/" + label + ".csv";
}

// The commands that read a company's books for a period, as the build has
// them; `{out}` stands for the file a command writes.
std::vector<std::string> periodCommands(const std::string& company, const std::string& from, const std::string& to) {
    const std::string period = " --company " + company + " --from " + from + " --to " + to;
    std::vector<std::string> c = {"ekuf" + period + " --file 1", "ekif" + period + " --file 1",
                                  "pdv" + period + " --office 1"};
    if (TOLVERA_CLI_PRINTS)
        for (const char* r : {"kuf", "kif", "kuf2"}) c.push_back(std::string("print ") + r + period + " --pdf {out}.pdf");
    if (TOLVERA_CLI_PRINTS) c.push_back("print pdv" + period + " --office 1 --pdf {out}.pdf");
    if (TOLVERA_CLI_WORKBOOKS)
        for (const char* w : {"kuf", "ekif", "pdv"})
            c.push_back(std::string("xlsx ") + w + period + (std::string(w) == "pdv" ? " --office 1" : "") +
                        (std::string(w) == "ekif" ? " --file 1" : "") + " --out {out}.xlsx");
    return c;
}

class CliExitCodes : public ::testing::Test {
protected:
    TempDir work, home, out;
    fs::path folder;

    void SetUp() override {
        folder = home / "Tolvera";
        setEnv("TOLVERA_FOLDER", folder.string());
        for (const char* label : {"PPODAC", "PKOMIT", "KIFPED", "KUFPED"}) {
            CliRun r = runCli(work.path(), std::string("import ") + label + " '" + fixture(label) + "'");
            ASSERT_EQ(r.code, 0) << label << ": " << r.err;
        }
    }
    void TearDown() override { unsetEnv("TOLVERA_FOLDER"); }

    CliRun cli(std::string args) {
        const std::string at = "{out}";
        for (std::size_t p; (p = args.find(at)) != std::string::npos;) args.replace(p, at.size(), (out / "report").string());
        return runCli(work.path(), args);
    }
    // Nothing was written: no e-book, no report.
    void expectNothingWritten() {
        EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder) ||
                    std::all_of(fs::directory_iterator(folder), fs::directory_iterator(), [](const fs::directory_entry& e) {
                        return fs::file_size(e.path()) == 0; // the work files and the template, empty
                    }))
            << "an e-book was written";
        for (const auto& e : fs::directory_iterator(out.path())) ADD_FAILURE() << "written: " << e.path();
    }
};

TEST_F(CliExitCodes, AnUnknownCompanyIsRefusedBeforeAnythingIsWritten) {
    for (const char* company : {"1", "0"}) {
        for (const std::string& args : periodCommands(company, "01.03.2012", "31.03.2012")) {
            SCOPED_TRACE(args);
            CliRun r = cli(args);
            EXPECT_EQ(r.code, 1) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(std::string("Preduzeće nije pronađeno: ") + company), std::string::npos) << r.err;
            expectNothingWritten();
        }
    }
}

TEST_F(CliExitCodes, APeriodThatEndsBeforeItStartsIsBadArgumentsEverywhere) {
    for (const std::string& args : periodCommands("7", "31.03.2012", "01.03.2012")) {
        SCOPED_TRACE(args);
        CliRun r = cli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("the period ends (01.03.2012) before it starts (31.03.2012)"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: tolvera-cli "), std::string::npos) << r.err;
        expectNothingWritten();
    }
}

// A data file that cannot be used ends a command as a failure, with the
// file's message and no word of a button to press. On the server: another
// program's table under the file's name.
TEST_F(CliExitCodes, ADamagedDataFileFailsEveryCommandWithExitCode1) {
    if (onServer(work.path())) {
        ASSERT_EQ(OutsideDb(work.path(), "KUFPED").exec("DROP TABLE \"KUFPED\"; CREATE TABLE \"KUFPED\" (\"data\" bytea)"), "");
    } else {
        writeBytes(work / "KUFPED.sqlite", std::string(4096, '\x5a'));
    }
    std::vector<std::string> commands = periodCommands("7", "01.03.2012", "31.03.2012");
    commands.push_back("export KUFPED");
    commands.push_back("import KUFPED '" + fixture("KUFPED") + "'");
    for (const std::string& args : commands) {
        if (args.starts_with("ekif") || args.find(" kif ") != std::string::npos || args.starts_with("xlsx ekif"))
            continue; // reads no KUF
        SCOPED_TRACE(args);
        CliRun r = cli(args);
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find("Invalid File: KUFPED has an invalid File structure."), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Press OK"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("OK"), std::string::npos) << r.err;
        if (!args.starts_with("export")) {
            EXPECT_EQ(r.out, "");
        }
        expectNothingWritten(); // not even a temporary file
    }
}

TEST_F(CliExitCodes, UsageFaultsAreExitCode2) {
    writeBytes(out / "x.csv", "A\r\n1\r\n");
    const std::string x = (out / "x.csv").string();
    struct Case {
        std::string args;
        const char* says;
    } cases[] = {
        {"", "which command?"},
        {"nosuch", "unknown command \"nosuch\""},
        {"import NOSUCH '" + x + "'", "unknown file label \"NOSUCH\""},
        {"export NOSUCH", "unknown file label \"NOSUCH\""},
        {"fields NOSUCH", "unknown file label \"NOSUCH\""},
        {"export PDVPRV", "memory"},
        {"check", "no file named"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = runCli(work.path(), c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Without arguments the usage goes where errors go.
    EXPECT_NE(runCli(work.path(), "").err.find("tolvera-cli import LABEL FILE.csv"), std::string::npos);
    EXPECT_FALSE(hasFile(work.path(), "NOSUCH"));
}

// Each command's help lists its exit codes.
TEST_F(CliExitCodes, EveryCommandsHelpListsItsCodes) {
    CliRun r = runCli(work.path(), "--help");
    ASSERT_EQ(r.code, 0);
    const std::string mark = "\n  tolvera-cli ";
    std::vector<std::string> blocks;
    for (std::size_t p = r.out.find(mark); p != std::string::npos;) {
        const std::size_t next = r.out.find(mark, p + 1);
        blocks.push_back(r.out.substr(p + mark.size(), next == std::string::npos ? std::string::npos : next - p - mark.size()));
        p = next;
    }
    ASSERT_GE(blocks.size(), 9u) << r.out;
    for (const std::string& b : blocks) {
        const std::string name = b.substr(0, b.find_first_of(" \n"));
        if (name == "--help") continue;
        SCOPED_TRACE(name);
        EXPECT_NE(b.find("Exit code"), std::string::npos) << b;
        // The codes a command shares mean the same in each.
        if (b.find("Exit code 0 when") != std::string::npos) {
            EXPECT_NE(b.find("2 on bad arguments"), std::string::npos) << b;
        }
        if (name == "ekif" || name == "ekuf") {
            EXPECT_NE(b.find("3 when it was written but"), std::string::npos) << b;
        } else {
            EXPECT_EQ(b.find("; 3 when"), std::string::npos) << b;
        }
    }
}

// Whatever a command prints must reach its standard output: a full disk
// or a closed pipe is a failure, not a result.
TEST_F(CliExitCodes, OutputThatCannotBeWrittenIsAFailure) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    writeBytes(out / "REGURED.csv", "REG_BRJ;REG_MST\r\n1;Sarajevo\r\n");
    ASSERT_EQ(runCli(work.path(), "import REGURED '" + (out / "REGURED.csv").string() + "'").code, 0);
    fs::remove(out / "REGURED.csv");
    const std::vector<std::string> commands = {
        "--help",
        "files",
        "fields KUFPED",
        "export KUFPED",
        "pdv --company 8 --office 1 --from 01.03.2012 --to 31.03.2012",
        "ekuf --company 7 --from 01.03.2012 --to 31.03.2012 --file 1",
    };
    for (const std::string& args : commands) {
        SCOPED_TRACE(args);
        const int code = runProgram(TOLVERA_CLI, words(args), work.path(), "/dev/full", out / "err");
        EXPECT_EQ(code, 1);
        EXPECT_NE(readBytes(out / "err").find("could not be written out"), std::string::npos) << readBytes(out / "err");
    }
}

} // namespace
} // namespace tolvera::test
