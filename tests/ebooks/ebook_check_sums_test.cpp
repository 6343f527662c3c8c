// The check's column sums when an amount is left empty, which the portal
// takes as 0: the column is summed all the same, so a wrong total is found
// whether the empty amount stands in an invoice line or in the closing line.
#include <gtest/gtest.h>

#include <string>

#include "ebooks/ebook_check.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

using namespace ebooks;

TEST(EbookCheckSums, AnEmptyAmountCountsAsZero) {
    struct Case {
        const char* what;
        const char *invoiceIzp, *closingIzp; // the second amount, KI_IZP
        const char* expected;                // what the total must be
    };
    const Case cases[] = {
        {"empty in the invoice line, the total 0.01", "", "0.01", "0.00"},
        {"0.01 in the invoice line, the total empty", "0.01", "", "0.01"},
    };
    TempDir dir;
    const auto file = dir.path() / "440012345678_1203_2_01.csv";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(file, std::string("1;440012345678;1203;2;01;2012-04-05;10:11:12\r\n"
                                     "2;1203;1;01;F-1;2012-03-01;Celik d.o.o.;Zepce;420000000001;4200000000001;117.00;") +
                             c.invoiceIzp + ";0.00;0.00;100.00;17.00;0.00;0.00;0.00;0.00;0.00\r\n" + "3;117.00;" +
                             c.closingIzp + ";0.00;0.00;100.00;17.00;0.00;0.00;0.00;0.00;0.00;1\r\n");
        const CheckReport r = checkEbook(file, EbookEncoding::Utf8);
        ASSERT_TRUE(r.read);
        ASSERT_EQ(r.findings.size(), 1u) << (r.findings.empty() ? "" : describe(r.findings[0]));
        const Finding& f = r.findings[0];
        EXPECT_EQ(f.rule, Rule::Total);
        EXPECT_EQ(f.line, 3);
        EXPECT_EQ(f.field, 3);
        EXPECT_EQ(f.value, c.closingIzp);
        EXPECT_EQ(f.expected, c.expected);
    }
}

} // namespace
} // namespace tolvera::test
