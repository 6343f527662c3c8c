// tolvera-cli xlsx as a user runs it: the VAT return's boxes as `pdv`
// computes them, the books and e-books, bad arguments and a file that
// cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>
#include <string>
#include <vector>

#include "processing/review_books.h"
#include "sheets/sheet_reader.h"
#include "support/files.h"
#include "support/run_cli.h"
#include "support/system.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

// Adds a responsible person and an office to the books that ReviewBooks sets up. The runs get
// their data from `dir` and write into `out`, so a listing of `out` shows what a run left behind
// and nothing of the data.
class XlsxCli : public ReviewBooks {
protected:
    TempDir out;
    void SetUp() override {
        ReviewBooks::SetUp();
        responsible(kCompany, "Amra Hodžić");
        office(11000, "Sarajevo");
        // The folder is named here but not created. If a run made it, it would turn up as an extra
        // entry when a test lists `out`.
        setenv("TOLVERA_FOLDER", (out.path() / "Tolvera").c_str(), 1);
    }
    void TearDown() override {
        // The variable belongs to the whole test process, so it is removed before later tests can
        // pick up the path of a deleted temporary folder.
        unsetenv("TOLVERA_FOLDER");
        ReviewBooks::TearDown();
    }
    CliRun cli(const std::string& args) { return runCli(dir.path(), args); }
};

// Starts with a space so that it can be appended straight to a command name.
const char* const kMarch = " --company 7 --from 01.03.2010 --to 31.03.2010";

// The return's boxes hold what `tolvera-cli pdv` prints, to the cent.
TEST_F(XlsxCli, TheReturnsBoxesAreThoseOfPdv) {
    CliRun pdv = cli(std::string("pdv") + kMarch + " --office 11000");
    ASSERT_EQ(pdv.code, 0) << pdv.err;
    // The output is a line of names and a line of values, each ended by CRLF; `nl + 2` steps over
    // that pair of bytes.
    const auto nl = pdv.out.find("\r\n");
    auto names = pdv.out.substr(0, nl), values = pdv.out.substr(nl + 2);
    values = values.substr(0, values.find("\r\n"));
    std::map<std::string, std::string> field;
    // Walks both lines in step, pairing the n-th name with the n-th value. For "A;B" over "1;2"
    // the first pass stores A=1 and moves both positions to 2; the second finds no further ';' in
    // the names, stores B=2 and stops.
    for (std::size_t p = 0, q = 0;;) {
        const auto e1 = names.find(';', p), e2 = values.find(';', q);
        field[names.substr(p, e1 - p)] = values.substr(q, e2 - q);
        if (e1 == std::string::npos) break;
        p = e1 + 1, q = e2 + 1;
    }

    const fs::path file = out / "pdv.xlsx";
    CliRun x = cli(std::string("xlsx pdv") + kMarch + " --office 11000 --out '" + file.string() + "'");
    ASSERT_EQ(x.code, 0) << x.err;
    EXPECT_EQ(x.out, file.string() + ": 16 rows\n");
    const Sheet sh = readSheet(file);
    EXPECT_EQ(sh.title, "PDV prijava");
    std::map<int, const SheetCell*> box;
    std::map<int, std::string> label;
    // A row belongs to a box only if column A holds a number; titles and other text rows are
    // skipped. Column B gives the label and column C the amount. The pointers stay valid because
    // `sh` is not changed afterwards, and an amount cell that is missing yields the shared empty
    // cell with type 0.
    for (int row = 1; row < 60; ++row) {
        const SheetCell& no = sh.at(cellName(0, row));
        if (no.type != 'n') continue;
        box[static_cast<int>(no.number)] = &sh.at(cellName(2, row));
        label[static_cast<int>(no.number)] = sh.at(cellName(1, row)).text;
    }
    const std::pair<int, const char*> stored[] = {
        {11, "PDV_ILP"}, {12, "PDV_VIZ"}, {13, "PDV_VOP"}, {21, "PDV_ULP"}, {22, "PDV_VUZ"},
        {23, "PDV_IPP"}, {32, "PDV_IFB"}, {33, "PDV_IRS"}, {34, "PDV_IDB"}, {41, "PDV_UP1"},
        {42, "PDV_UP2"}, {43, "PDV_UP3"}, {51, "PDV_IZP"},
    };
    // Amounts are compared as whole cents, so a cell read back as the double 1234.56 becomes
    // 123456 and no rounding noise enters the comparison.
    auto cents = [&](const char* name) { return Decimal::parsePlain(field.at(name))->cents(); };
    for (const auto& [no, name] : stored) {
        ASSERT_TRUE(box.count(no)) << no;
        EXPECT_EQ(box[no]->format, "#,##0.00") << no;
        EXPECT_EQ(box[no]->cents(), cents(name)) << "box " << no << " " << name;
    }
    // Boxes 61 and 71 are checked against sums worked out here: 61 is the total of 41, 42 and 43,
    // and 71 is 51 less 61. With 100.00 in box 51 and 130.00 in box 61, box 71 must hold -30.00.
    const std::int64_t input = cents("PDV_UP1") + cents("PDV_UP2") + cents("PDV_UP3");
    EXPECT_EQ(box[61]->cents(), input);
    EXPECT_EQ(box[71]->cents(), cents("PDV_IZP") - input);
    EXPECT_EQ(box[80]->type, 0); // marked by hand
    EXPECT_EQ(label[12], "Vrijednost izvoza:");
    EXPECT_EQ(label[71], "Iznos PDV-a za uplatu povrat Ralika polja 51 i 61");
    EXPECT_EQ(sh.at("B2").text, "420987654321"); // the tax number's first 12 characters, as the form prints them
    EXPECT_EQ(sh.at("B8").text, "Amra Hodžić");
}

TEST_F(XlsxCli, WritesEachBookAndEbookAndReplacesAnOlderFile) {
    const fs::path file = out / "knjiga.xlsx";
    writeBytes(file, "stari file");
    struct Case {
        const char* args;
        const char* rows;
    };
    const Case cases[] = {
        {"xlsx kif", "4 rows"},   {"xlsx kuf", "7 rows"},   {"xlsx kuf1", "2 rows"},
        {"xlsx kuf2", "3 rows"},  {"xlsx ekuf --file 1", "6 rows"}, {"xlsx ekif --file 2", "4 rows"},
    };
    // All the cases share one output path: the first replaces the plain text written above, each
    // later one the workbook of the case before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = cli(std::string(c.args) + kMarch + " --out '" + file.string() + "'");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, file.string() + ": " + c.rows + "\n");
        EXPECT_TRUE(readBytes(file).starts_with("PK")); // a zip, the workbook
    }
    // Nothing but the workbook is left; the e-book folder was not touched.
    std::vector<std::string> names;
    // A temporary file left behind, or the e-book folder, would add a second name and fail the
    // comparison.
    for (const auto& e : fs::directory_iterator(out.path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"knjiga.xlsx"});
}

TEST_F(XlsxCli, BadArgumentsAndAFolderThatCannotTakeTheFile) {
    struct Case {
        std::string args;
        int code;
        const char* says;
    };
    const std::string ok = (out / "a.xlsx").string();
    // Code 2 stands for arguments that are refused, code 1 for a run whose arguments are fine but
    // whose file cannot be made, here because the folder "nema" does not exist.
    const Case cases[] = {
        {"xlsx", 2, "which workbook?"},
        {"xlsx knjiga" + std::string(kMarch) + " --out " + ok, 2, "unknown workbook \"knjiga\""},
        {"xlsx kif" + std::string(kMarch) + " --out " + (out / "a.csv").string(), 2, "must name a .xlsx file"},
        {"xlsx kif --company 7 --from 01.03.2010 --out " + ok, 2, "missing option --to"},
        {"xlsx ekif" + std::string(kMarch) + " --out " + ok, 2, "missing option --file"},
        {"xlsx ekuf" + std::string(kMarch) + " --file 100 --out " + ok, 2, "file number \"100\" must be 0..99"},
        {"xlsx pdv" + std::string(kMarch) + " --out " + ok, 2, "missing option --office"},
        {"xlsx kif" + std::string(kMarch) + " --out " + (out / "nema" / "a.xlsx").string(), 1, "nije napravljena"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = cli(c.args);
        EXPECT_EQ(r.code, c.code);
        // Errors go to the error stream alone, so a script reading the standard output gets
        // nothing from a failed run.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Checked after all the cases: no refused run left a workbook, and the missing folder was not
    // created to make room for one.
    EXPECT_TRUE(fs::is_empty(out.path()));
}

// The workbook is made in a temporary file of the run's own: nothing that
// has the name FILE.tmp is written through or taken, and two runs with the
// same --out at once each put their own workbook in its place.
TEST_F(XlsxCli, TheTemporaryFileIsTheRunsOwn) {
    const fs::path book = out / "book.xlsx", mine = out / "mine.xlsx";
    writeBytes(out / "victim.txt", "victim");
    // The link must really exist, or an unchanged victim.txt would prove nothing. Writing through
    // book.xlsx.tmp would overwrite that file.
    ASSERT_TRUE(makeSymlink(out / "victim.txt", out / "book.xlsx.tmp"));
    writeBytes(out / "mine.xlsx.tmp", "the user's own file");
    for (const fs::path& f : {book, mine}) {
        CliRun r = cli("xlsx kif" + std::string(kMarch) + " --out '" + f.string() + "'");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(readSheet(f).title, "KIF");
    }
    EXPECT_EQ(readBytes(out / "victim.txt"), "victim");
    EXPECT_TRUE(fs::is_symlink(out / "book.xlsx.tmp"));
    EXPECT_EQ(readBytes(out / "mine.xlsx.tmp"), "the user's own file");

    const fs::path both = out / "both.xlsx";
    // Whether the two runs overlap depends on timing, so the race is repeated. From the second
    // round on, both.xlsx already exists and both runs replace it.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Each thread fills only its own result, and both are read only after the joins, so they
        // need no lock.
        CliRun kuf, kif;
        std::thread a([&] { kuf = cli("xlsx kuf" + std::string(kMarch) + " --out '" + both.string() + "'"); });
        std::thread b([&] { kif = cli("xlsx kif" + std::string(kMarch) + " --out '" + both.string() + "'"); });
        a.join();
        b.join();
        EXPECT_EQ(kuf.code, 0) << kuf.err;
        EXPECT_EQ(kif.code, 0) << kif.err;
        EXPECT_EQ(kuf.out, both.string() + ": 7 rows\n");
        EXPECT_EQ(kif.out, both.string() + ": 4 rows\n");
        // The workbook of one of them, whole.
        const Sheet sh = readSheet(both);
        // Either title will do, since the run that finishes last wins; a file mixed from both
        // would not read back as a workbook.
        EXPECT_TRUE(sh.title == "KUF" || sh.title == "KIF") << sh.title;
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out.path())) names.push_back(e.path().filename().string());
    // The order of a directory listing is unspecified, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    // Three workbooks and the three files the test put there itself; any other name would be a
    // temporary file that a run did not remove.
    EXPECT_EQ(names, (std::vector<std::string>{"book.xlsx", "book.xlsx.tmp", "both.xlsx", "mine.xlsx", "mine.xlsx.tmp",
                                               "victim.txt"}));
}

} // namespace
} // namespace tolvera::test
