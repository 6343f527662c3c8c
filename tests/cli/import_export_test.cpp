// tolvera-cli import and export, run as the real program in a temporary
// working directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "support/files.h"
#include "support/outside_db.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tolvera {
namespace {

// Takes the whole file name with its extension, in lower case as the fixtures are stored, and
// gives a path that does not depend on the program's working directory.
std::string fixture(const std::string& name) { return std::string(TOLVERA_FIXTURES) + "/dictionary/fixtures/" + name; }

using test::CliRun;
using test::readBytes;
using test::writeBytes;

// Paths without a folder in the arguments are looked up in dir, which is also where the data files
// are kept between two calls with the same dir.
CliRun cli(const test::TempDir& dir, const std::string& args) { return test::runCli(dir.path(), args); }

// Export is compared byte for byte with the fixture, so a fixture has to be written just as export
// writes it: the same fields in the same order, the same number and date forms and the same line
// ends.
TEST(CliImportExport, FixturesRoundTripThroughTheProgram) {
    for (const char* label : {"PPODAC", "PKOMIT", "KUFPED"}) {
        SCOPED_TRACE(label);
        std::string name = label;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values, which a plain char may hold.
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string path = fixture(name + ".csv");
        const std::string csv = readBytes(path);
        // The first directory takes the fixture and the second takes the first one's export, which
        // shows that the exported text alone is enough to rebuild the file.
        test::TempDir a, b;
        CliRun imp = cli(a, std::string("import ") + label + " '" + path + "'");
        EXPECT_EQ(imp.code, 0) << imp.err;
        EXPECT_NE(imp.out.find("imported"), std::string::npos);
        CliRun exp = cli(a, std::string("export ") + label);
        ASSERT_EQ(exp.code, 0) << exp.err;
        EXPECT_EQ(exp.out, csv);
        EXPECT_TRUE(test::hasFile(a.path(), label));

        // Export, then import into an empty directory: the same records.
        writeBytes(b / "again.csv", exp.out);
        ASSERT_EQ(cli(b, std::string("import ") + label + " again.csv").code, 0);
        EXPECT_EQ(cli(b, std::string("export ") + label).out, csv);
    }
}

// Each refused import is followed by an export that must equal the one taken before it, so a good
// record ahead of the bad one may not slip in either.
TEST(CliImportExport, RefusedImportStoresNothingAndSaysWhere) {
    test::TempDir d;
    // Stores the keys (5, 1) and (5, 2); the later files build on them.
    writeBytes(d / "first.csv", "KU_PRE;KU_RED;KU_BRJ\r\n5;1;Šećer\r\n5;2;Žito\r\n");
    ASSERT_EQ(cli(d, "import KUFPED first.csv").code, 0);
    const std::string before = cli(d, "export KUFPED").out;

    // A new record, then one with an existing primary key.
    writeBytes(d / "dup.csv", "KU_PRE;KU_RED\r\n5;3\r\n5;2\r\n");
    CliRun r = cli(d, "import KUFPED dup.csv");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("KU:KeyKUKPRED"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing was stored"), std::string::npos) << r.err;
    EXPECT_EQ(cli(d, "export KUFPED").out, before);

    writeBytes(d / "bad.csv", "KU_PRE;KU_RED;KU_DAD\r\n5;4;01.01.2012\r\n5;5;32.01.2012\r\n");
    r = cli(d, "import KUFPED bad.csv");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("line 3, KU_DAD \"32.01.2012\""), std::string::npos) << r.err;
    EXPECT_EQ(cli(d, "export KUFPED").out, before);

    // Past the first 100 problems the program says how many lines are left.
    std::string many = "KU_PRE;KU_RED\r\n";
    for (int i = 0; i < 250; ++i) many += "5;x\r\n";
    writeBytes(d / "many.csv", many);
    r = cli(d, "import KUFPED many.csv");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("many.csv: line 101, KU_RED \"x\""), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("line 102,"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("many.csv: and 150 more lines with problems, not listed (only the first 100 problems are)\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(cli(d, "export KUFPED").out, before);

    // A header with a name the file does not have is refused, and the message must repeat that
    // name.
    writeBytes(d / "field.csv", "KU_PRE;KU_XYZ\r\n5;4\r\n");
    r = cli(d, "import KUFPED field.csv");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("KU_XYZ"), std::string::npos) << r.err;
}

// Export is how files are backed up and moved: a file it can't read to its
// end fails the command, and says how far it got.
TEST(CliImportExport, ExportOfAFileThatCannotBeReadToItsEndFails) {
    test::TempDir d;
    writeBytes(d / "book.csv", "KU_PRE;KU_RED\r\n5;1\r\n5;2\r\n5;3\r\n");
    ASSERT_EQ(cli(d, "import KUFPED book.csv").code, 0);
    // A BYTE ends at 255, so 256 is the first value that does not fit. It is put into the third
    // record to leave two good ones before it, and it is written from outside the program. An
    // empty result means the change succeeded.
    ASSERT_EQ(test::changeFromOutside(d.path(), "KUFPED", "\"KU_VRS\" = 256", "\"KU_RED\" = 3"), "");

    CliRun r = test::runCli(d.path(), "export KUFPED", 60);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("KU:KU_VRS 256 does not fit a BYTE"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("tolvera-cli export: reading KUFPED failed after 2 records; the export is incomplete"),
              std::string::npos)
        << r.err;
    // What was read before the failure still reaches standard output, so the exit code and the
    // message are what tell a partial export from a whole one.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << "the header and the two records before it";
}

// A line longer than any record can be is refused as soon as it is that
// long: an endless line must neither fill the memory nor run forever.
TEST(CliImportExport, ALineLongerThanAnyRecordIsRefusedAtOnce) {
    test::TempDir d;
    // 3 << 20 is 3145728 bytes, three times the limit of 1048576.
    const std::string longLine(3 << 20, 'A');
    struct Case {
        const char* name;
        std::string csv;
        int line;
    } cases[] = {
        {"record.csv", "KU_PRE;KU_RED;KU_BRJ\r\n5;1;ok\r\n5;2;" + longLine + "\r\n5;3;ok\r\n", 3},
        {"header.csv", longLine, 1},
        {"quoted.csv", "KU_PRE;KU_BRJ\r\n5;\"" + longLine, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(d / c.name, c.csv);
        CliRun r = test::runCli(d.path(), std::string("import KUFPED ") + c.name, 60);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(std::string(c.name) + ": line " + std::to_string(c.line) +
                             ": the line is longer than 1048576 bytes, more than any record can be"),
                  std::string::npos)
            << r.err.substr(0, 2000);
        EXPECT_NE(r.err.find("nothing was stored in KUFPED"), std::string::npos);
        // Bounds the message itself: one that quoted the offending line would run to megabytes.
        EXPECT_LT(r.err.size(), 2000u) << "the line is not repeated";
    }
    // The three refused files leave no record behind, not even the good 5;1 that came before the
    // long line in record.csv.
    const std::string book = cli(d, "export KUFPED").out;
    EXPECT_EQ(std::count(book.begin(), book.end(), '\n'), 1) << "only the header: " << book;
    // This device gives zero bytes without end and never a line break, so only the length limit
    // can end the import.
    if (std::filesystem::exists("/dev/zero")) {
        CliRun r = test::runCli(d.path(), "import KUFPED /dev/zero", 60);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("/dev/zero: line 1: the line is longer than 1048576 bytes"), std::string::npos) << r.err;
    }
}

TEST(CliImportExport, UsageAndHelp) {
    test::TempDir d;
    // A wrong command line gives 2, while a correct one naming a file that cannot be read gives 1.
    // The NOSUCH import runs before x.csv exists and still gets the label message, so the label is
    // checked ahead of the file.
    struct { std::string args; int code; std::string says; } cases[] = {
        {"", 2, "import LABEL FILE.csv"},
        {"--help", 0, "export LABEL"},
        {"import", 2, "usage: tolvera-cli import LABEL FILE.csv"},
        {"import KUFPED", 2, "usage"},
        {"export", 2, "usage: tolvera-cli export LABEL"},
        {"import NOSUCH x.csv", 2, "unknown file label"},
        {"export NOSUCH", 2, "unknown file label"},
        {"export PDVPRV", 2, "memory"},
        {"import KUFPED missing.csv", 1, "cannot read missing.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = cli(d, c.args);
        EXPECT_EQ(r.code, c.code);
        // Both streams are searched together because help goes to standard output and the errors
        // to standard error.
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    }
    // Repeats the unknown label with a file that can be read, to show that the refusal does not
    // depend on the file being absent.
    writeBytes(d / "x.csv", "A\r\n1\r\n");
    CliRun r = cli(d, "import NOSUCH x.csv");
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("unknown file label \"NOSUCH\""), std::string::npos) << r.err;
    // No data file is made for a label that names none.
    EXPECT_FALSE(test::hasFile(d.path(), "NOSUCH"));
}

} // namespace
} // namespace tolvera
