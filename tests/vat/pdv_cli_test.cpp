// tolvera-cli pdv: books imported from CSV, the return printed as CSV.
#include <gtest/gtest.h>

#include <string>

#include "support/files.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh `work`, the directory the program runs in, and a separate `io` for the
// CSV files, so these do not lie among the program's data. SetUp imports companies 1 and 2.
class PdvCli : public ::testing::Test {
protected:
    TempDir work, io;

    // The return is computed only for a company the data know.
    void SetUp() override { import("PPODAC", "U1_PRE;U1_NPR\r\n1;Prvo d.o.o.\r\n2;Drugo d.o.o.\r\n"); }
    CliRun cli(const std::string& args) { return runCli(work.path(), args); }
    void import(const std::string& label, const std::string& csv) {
        fs::path f = io / (label + ".csv");
        writeBytes(f, csv);
        // The quotes keep a path with blanks together as one word when runCli splits the line.
        CliRun r = cli("import " + label + " '" + f.string() + "'");
        // A failure here leaves only this function: in SetUp the test body is then skipped, but in
        // a test body the lines after the call still run.
        ASSERT_EQ(r.code, 0) << label << ": " << r.err;
    }
};

TEST_F(PdvCli, PrintsTheReturnAsOneCsvRecord) {
    import("KIFPED",
           "KI_PRE;KI_RED;KI_DAD;KI_OSP;KI_OSN;KI_IPO;KI_IZI\r\n"
           "1;1;01.03.2010;10.00;100.00;17.00;5.00\r\n"
           "1;2;31.03.2010;0.00;200.00;34.00;0\r\n"
           "1;3;01.04.2010;0.00;999.00;99.00;0\r\n"
           "2;1;15.03.2010;0.00;50.00;8.50;0\r\n");
    import("KUFPED",
           "KU_PRE;KU_RED;KU_VRS;KU_DAD;KU_DAP;KU_INP;KU_IUP;KU_UPN\r\n"
           "1;1;1;20.02.2010;02.03.2010;300.00;51.00;1.00\r\n"
           "1;2;2;05.03.2010;06.03.2010;1000.00;170.00;2.00\r\n"
           "1;3;1;10.03.2010;02.04.2010;77.00;13.09;0\r\n");
    import("KONROB", "KON_PRE;KON_ODG\r\n1;Amra Hodžić\r\n");

    CliRun r = cli("pdv --company 1 --office 11000 --from 01.03.2010 --to 31.03.2010");
    ASSERT_EQ(r.code, 0) << r.err;
    // Company 2 and the sale of 01.04. stay out. Sales: 10.00 + 100.00 + 200.00 = 310.00, tax
    // 17.00 + 34.00 = 51.00. For purchases KU_DAP decides: the one dated 20.02. counts through
    // 02.03., the one with 02.04. does not. 48.00 is 51.00 less 1.00 and 2.00.
    EXPECT_EQ(r.out,
              "PDV_PRE;PDV_BRJ;PDV_ILP;PDV_VIZ;PDV_VOP;PDV_IZP;PDV_IFB;PDV_IRS;PDV_IDB;PDV_ULP;PDV_VUZ;PDV_IPP;"
              "PDV_UP1;PDV_UP2;PDV_UP3;PDV_OSB\r\n"
              "1;11000;310.00;5.00;10.00;51.00;0.00;0.00;0.00;300.00;1000.00;0.00;48.00;170.00;0.00;Amra Hodžić\r\n");
}

TEST_F(PdvCli, RefusesWhatItCannotDo) {
    // Code 2 goes with a faulty command line, code 1 with a request the data cannot answer:
    // company 3 was not imported.
    struct Row {
        const char* args;
        int code;
        const char* err;
    } rows[] = {
        {"pdv --company 1 --office 1 --from 01.03.2010", 2, "missing option --to"},
        {"pdv --company x --office 1 --from 01.03.2010 --to 31.03.2010", 2, "not a company code"},
        {"pdv --company 1 --office 1234567 --from 01.03.2010 --to 31.03.2010", 2, "regional office"},
        {"pdv --company 1 --office 1 --from 31.02.2010 --to 31.03.2010", 2, "not a date"},
        {"pdv --company 1 --office 1 --from 01.03.2010 --to 31.03.2010 --file 3", 2, "unknown argument"},
        {"pdv --company 1 --office 1 --from 31.03.2010 --to 01.03.2010", 2, "the period ends (01.03.2010) before it starts"},
        {"pdv --company 3 --office 1 --from 01.03.2010 --to 31.03.2010", 1, "Preduzeće nije pronađeno: 3"},
    };
    for (const Row& row : rows) {
        CliRun r = cli(row.args);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch; the arguments
        // printed tell which row it was.
        EXPECT_EQ(r.code, row.code) << row.args;
        EXPECT_NE(r.err.find(row.err), std::string::npos) << row.args << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << row.args;
    }

    // A box beyond its 11 digits: a message, no record.
    import("KUFPED",
           "KU_PRE;KU_RED;KU_DAP;KU_INP\r\n"
           "1;1;02.03.2010;999999999.99\r\n"
           "1;2;03.03.2010;0.01\r\n");
    // Neither amount is too long by itself: 999999999.99 has 11 digits, but with 0.01 added the
    // sum is 1000000000.00, which has 12.
    CliRun big = cli("pdv --company 1 --office 1 --from 01.03.2010 --to 31.03.2010");
    EXPECT_EQ(big.code, 1);
    EXPECT_NE(big.err.find("polju 21"), std::string::npos) << big.err;
    EXPECT_TRUE(big.out.empty());
}

} // namespace
} // namespace tolvera::test
