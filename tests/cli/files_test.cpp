// tolvera-cli files and fields, run as the real program: what a newcomer
// reads to write an import header, and what an unknown label is told.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/outside_db.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tolvera {
namespace {

using test::CliRun;

// Runs the program with the test's own temporary directory as its working directory, so relative
// names in the arguments, such as all.csv, and the data files a command makes stay inside that
// directory.
CliRun cli(const test::TempDir& dir, const std::string& args) { return test::runCli(dir.path(), args); }

// These are the labels of kTransferred plus KIFISPOR, KUFNABAV and PDVPRV, which the import and
// export messages leave out. A new label belongs here, and in kTransferred too if it can be
// imported and exported.
const char* const kAllLabels[] = {"BANKE",  "BANKE1", "DRZAVE", "KIFISPOR", "KIFPED",  "KOMITS",
                                  "KONROB", "KUFNABAV", "KUFPED", "OPCIJE", "OPSTIN", "PDVPRV",
                                  "PKOMIT", "PPODAC", "REGIJE",  "REGURED", "RPODAC"};
// Serves two purposes, so its order and its ", " separators matter:
// UnknownLabelsAreToldTheValidOnes looks for it word for word in the error text, and
// ListedNamesAreTheImportHeader splits it into labels.
const char* const kTransferred =
    "BANKE, BANKE1, DRZAVE, KIFPED, KOMITS, KONROB, KUFPED, OPCIJE, OPSTIN, PKOMIT, PPODAC, REGIJE, REGURED, RPODAC";

// The rows of "fields": number, name and type of each field, in output order.
struct Row {
    // The number the program prints counts from 1, so the row at index i is expected to hold i +
    // 1.
    int no;
    std::string name, type;
};
// Keeps a line only when it starts with an integer followed by two more words, which drops
// headings and prose. A line that began with "29 fields, 171" would pass as a row too, so the row
// counts checked below hold only while the summary has other text before it.
std::vector<Row> fieldRows(const std::string& out) {
    std::vector<Row> rows;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        Row r;
        if (l >> r.no >> r.name >> r.type) rows.push_back(r);
    }
    return rows;
}

// The lookups pin the column spacing as well as the values, so a change in the layout of the
// listing has to be made here too.
TEST(CliFiles, ListsEveryLabelWithItsPrefixAndFieldCount) {
    test::TempDir d;
    CliRun r = cli(d, "files");
    ASSERT_EQ(r.code, 0) << r.err;
    // The newline in front and the blank behind make this a whole-word match at the start of a
    // line: without the blank, BANKE would be found in the line of BANKE1.
    for (const char* label : kAllLabels) EXPECT_NE(r.out.find(std::string("\n") + label + " "), std::string::npos) << label;
    EXPECT_NE(r.out.find("\nKUFPED    KU      29 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nPPODAC    PPO     21 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("U1_POB"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nPDVPRV    PDV     16      VAT return lines (in memory only; no import or export)"),
              std::string::npos)
        << r.out;
    // Listing writes no data file.
    EXPECT_TRUE(std::filesystem::is_empty(d.path()));
}

TEST(CliFiles, KufpedFieldsInRecordOrderWithTypeAndWidth) {
    // The sizes add up to the 171 bytes checked below: 9 LONG and date fields of 4 bytes make 36,
    // 3 BYTE make 3, 2 STRING(20) make 40, 2 DECIMAL(7) make 14 and 13 DECIMAL(6) make 78.
    const std::vector<std::pair<std::string, std::string>> want = {
        {"KU_PRE", "LONG"},       {"KU_RAJ", "LONG"},       {"KU_RED", "LONG"},       {"KU_TPF", "BYTE"},
        {"KU_BRJ", "STRING(20)"}, {"KU_VRS", "BYTE"},       {"KU_VPR", "BYTE"},       {"KU_DAD", "date"},
        {"KU_DAO", "date"},       {"KU_DAP", "date"},       {"KU_JCI", "STRING(20)"}, {"KU_DJC", "date"},
        {"KU_DAU", "date"},       {"KU_DOB", "LONG"},       {"KU_INP", "DECIMAL(7)"}, {"KU_IZN", "DECIMAL(7)"},
        {"KU_IZP", "DECIMAL(6)"}, {"KU_IUP", "DECIMAL(6)"}, {"KU_UPO", "DECIMAL(6)"}, {"KU_UPN", "DECIMAL(6)"},
        {"KU_IFB", "DECIMAL(6)"}, {"KU_IRS", "DECIMAL(6)"}, {"KU_IDB", "DECIMAL(6)"}, {"KU_ICA", "DECIMAL(6)"},
        {"KU_PRZ1", "DECIMAL(6)"}, {"KU_ZAT", "DECIMAL(6)"}, {"KU_OST", "DECIMAL(6)"}, {"KU_AKC", "DECIMAL(6)"},
        {"KU_PRV", "DECIMAL(6)"},
    };
    test::TempDir d;
    // The lower-case spelling must give the same answer, since a label is accepted in either case.
    for (const char* label : {"KUFPED", "kufped"}) {
        SCOPED_TRACE(label);
        CliRun r = cli(d, std::string("fields ") + label);
        ASSERT_EQ(r.code, 0) << r.err;
        const auto rows = fieldRows(r.out);
        // This has to stop the test on a mismatch, because the loop indexes rows by the positions
        // of want.
        ASSERT_EQ(rows.size(), want.size()) << r.out;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(rows[i].no, static_cast<int>(i + 1));
            EXPECT_EQ(rows[i].name, want[i].first);
            EXPECT_EQ(rows[i].type, want[i].second);
        }
        EXPECT_NE(r.out.find("29 fields, 171 bytes a record"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("primary key KU:KeyKUKPRED (KU_PRE, KU_RED)"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(" KU_BRJ    STRING(20)       20  text of up to 20 characters"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(" KU_INP    DECIMAL(7)        7  amount with a decimal point, up to 11 digits before it"),
                  std::string::npos)
            << r.out;
    }
}

// The names "fields" lists are the ones import takes and export writes, for
// every file that can be transferred: a header of all of them imports.
TEST(CliFiles, ListedNamesAreTheImportHeader) {
    std::istringstream labels(kTransferred);
    std::string label;
    // Splitting at the comma leaves a blank before each label but the first, which the inner loop
    // strips.
    while (std::getline(labels, label, ',')) {
        while (!label.empty() && label.front() == ' ') label.erase(0, 1);
        SCOPED_TRACE(label);
        // A new directory for each label keeps the files of one round out of the next.
        test::TempDir d;
        CliRun f = cli(d, "fields " + label);
        ASSERT_EQ(f.code, 0) << f.err;
        const auto rows = fieldRows(f.out);
        // With a single field the blank record below would be an empty line without any separator,
        // so at least two are required.
        ASSERT_GT(rows.size(), 1u) << f.out;
        std::string header;
        for (const Row& r : rows) header += (header.empty() ? "" : ";") + r.name;
        // Separators are one fewer than values: the 29 fields of KUFPED need 28 semicolons.
        const std::string blank(rows.size() - 1, ';'); // one record, every value empty
        test::writeBytes(d / "all.csv", header + "\r\n" + blank + "\r\n");
        CliRun imp = cli(d, "import " + label + " all.csv");
        EXPECT_EQ(imp.code, 0) << imp.err;
        CliRun exp = cli(d, "export " + label);
        ASSERT_EQ(exp.code, 0) << exp.err;
        // Only the header line is compared, up to the first CRLF, since the point is the names and
        // their order and not how empty values are written.
        EXPECT_EQ(exp.out.substr(0, exp.out.find("\r\n")), header);
    }
}

TEST(CliFiles, UnknownLabelsAreToldTheValidOnes) {
    test::TempDir d;
    // The lists differ by command: export and import name only the files that can be transferred,
    // while fields goes on to KIFISPOR, which they leave out.
    struct { std::string args; int code; std::string says; } cases[] = {
        {"export NOSUCHFILE", 2, std::string("unknown file label \"NOSUCHFILE\"; the files are ") + kTransferred},
        {"import NOSUCHFILE x.csv", 2, std::string("the files are ") + kTransferred},
        {"fields NOSUCHFILE", 2, "unknown file label \"NOSUCHFILE\"; the files are BANKE, BANKE1, DRZAVE, KIFISPOR,"},
        {"fields", 2, "usage: tolvera-cli fields LABEL"},
        {"fields KUFPED KIFPED", 2, "usage: tolvera-cli fields LABEL"},
        {"files KUFPED", 2, "usage: tolvera-cli files"},
    };
    // The file exists so that the import case can fail only for its label and not for a missing
    // file.
    test::writeBytes(d / "x.csv", "A\r\n1\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = cli(d, c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_FALSE(test::hasFile(d.path(), "NOSUCHFILE"));
}

} // namespace
} // namespace tolvera
