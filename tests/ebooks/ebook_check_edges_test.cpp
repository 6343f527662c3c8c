// Edges of the check's rules: the column sums when an amount is left empty,
// bytes that only look like UTF-8, and the leap day of a century.
#include <gtest/gtest.h>

#include <string>

#include "ebooks/ebook_check.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

using namespace ebooks;

const char* const kHeader = "1;440012345678;1203;2;01;2012-04-05;10:11:12\r\n";
const char* const kClosing = "3;117.00;0.00;0.00;0.00;100.00;17.00;0.00;0.00;0.00;0.00;0.00;1\r\n";

std::string invoice(const std::string& date, const std::string& name) {
    return "2;1203;1;01;F-1;" + date + ";" + name +
           ";Zepce;420000000001;4200000000001;117.00;0.00;0.00;0.00;100.00;17.00;0.00;0.00;0.00;0.00;0.00\r\n";
}

// The portal takes an empty amount as 0: the column is summed all the same,
// so a wrong total is found whether the empty amount stands in an invoice
// line or in the closing line.
TEST(EbookCheckEdges, AnEmptyAmountCountsAsZero) {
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

// A three-byte form of a character that has a shorter one, or of a UTF-16
// surrogate, is no UTF-8; 29 February is a day in 2000 and not in 2100.
TEST(EbookCheckEdges, OverlongFormsAndCenturyLeapDays) {
    struct Case {
        const char* what;
        std::string date, name;
        bool refused;
        Rule rule;
        int field;
    };
    const Case cases[] = {
        {"an overlong '/'", "2012-03-01", "A\xE0\x80\xAF" "B", true, Rule::NotUtf8, 7},
        {"a surrogate", "2012-03-01", "A\xED\xA0\x80" "B", true, Rule::NotUtf8, 7},
        {"the highest three-byte character before the surrogates", "2012-03-01", "A\xED\x9F\xBF" "B", false, {}, 0},
        {"29 February 2100", "2100-02-29", "Celik", true, Rule::DateForm, 6},
        {"29 February 2000", "2000-02-29", "Celik", false, {}, 0},
    };
    TempDir dir;
    const auto file = dir.path() / "440012345678_1203_2_01.csv";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(file, kHeader + invoice(c.date, c.name) + kClosing);
        const CheckReport r = checkEbook(file, EbookEncoding::Utf8);
        ASSERT_TRUE(r.read);
        if (!c.refused) {
            EXPECT_EQ(r.errors, 0) << (r.findings.empty() ? "" : describe(r.findings[0]));
            continue;
        }
        ASSERT_EQ(r.findings.size(), 1u) << (r.findings.empty() ? "" : describe(r.findings[0]));
        EXPECT_EQ(r.findings[0].rule, c.rule);
        EXPECT_EQ(r.findings[0].line, 2);
        EXPECT_EQ(r.findings[0].field, c.field);
    }
}

} // namespace
} // namespace tolvera::test
