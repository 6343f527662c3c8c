// The values the printed return computes, and its pages in company order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "processing/books_fixture.h"
#include "vat/vat_printout.h"
#include "vat/vat_return.h"

namespace tolvera {
namespace {

using test::a;
using test::d;

// The array holds exactly twelve characters with no terminating zero, so the string is built from
// its range.
std::string cells(const std::array<char, 12>& c) { return std::string(c.begin(), c.end()); }

// Shorter numbers are filled with blanks on the right, and leading blanks are kept: "  12" stays
// in cells three and four instead of moving to the start.
TEST(VatPrintValues, TaxNumberCellsTakeTheFirstTwelveCharactersAndBlanksAfter) {
    struct Row {
        const char* pob;
        const char* cells;
    } rows[] = {
        {"4200123450009", "420012345000"},
        {"420012345000", "420012345000"},
        {"12345", "12345       "},
        {"", "            "},
        {"  12", "  12        "},
    };
    for (const Row& r : rows) {
        PPODAC c;
        c.U1_POB = r.pob;
        EXPECT_EQ(cells(taxNumberCells(c)), r.cells) << r.pob;
    }
}

// Trailing blanks of both parts are dropped before they are joined by two spaces: "71000 " and
// "Sarajevo   " give "71000  Sarajevo". With both parts empty the separator is left out too, so
// the line is truly empty.
TEST(VatPrintValues, PeriodAndPostalLines) {
    EXPECT_EQ(periodLine(d(1, 3, 2010), d(31, 3, 2010)).view(), "01.03.2010. -  31.03.2010.");
    PPODAC c;
    c.U1_PBR = "71000 ";
    c.U1_MPR = "Sarajevo   ";
    EXPECT_EQ(postalLine(c).view(), "71000  Sarajevo");
    PPODAC none;
    EXPECT_EQ(postalLine(none).view(), "") << "a missing company prints blank";
}

// Box 61 is UP1 + UP2 + UP3 and box 71 is IZP - 61. In the last row 61 is -1.00 + 0.00 + 0.50 =
// -0.50, so 71 is -10.00 + 0.50 = -9.50.
TEST(VatPrintValues, Boxes61And71) {
    struct Row {
        const char *izp, *up1, *up2, *up3, *uzp, *rap;
    } rows[] = {
        {"1000.00", "100.00", "200.00", "0.00", "300.00", "700.00"},
        {"100.00", "80.00", "15.00", "10.00", "105.00", "-5.00"}, // input VAT exceeds output: negative 71
        {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
        {"-10.00", "-1.00", "0.00", "0.50", "-0.50", "-9.50"},
    };
    for (const Row& r : rows) {
        PDVPRV p;
        p.PDV_IZP = a(r.izp);
        p.PDV_UP1 = a(r.up1);
        p.PDV_UP2 = a(r.up2);
        p.PDV_UP3 = a(r.up3);
        VatPrintValues v;
        // The result is the reason for a refusal, so an empty one means that the values were
        // filled in.
        ASSERT_FALSE(vatPrintValues(p, PPODAC{}, d(1, 3, 2010), d(31, 3, 2010), v));
        EXPECT_EQ(v.W1_UZP, a(r.uzp)) << r.izp;
        EXPECT_EQ(v.W1_RAP, a(r.rap)) << r.izp;
    }
}

// Each part fits its own box, but 999999999.99 + 0.01 = 1000000000.00 needs twelve digits. The
// refusal has to name both the box and the company, since the printout covers many returns.
TEST(VatPrintValues, Box61BeyondElevenDigitsIsRefused) {
    PDVPRV p;
    p.PDV_PRE = 4;
    p.PDV_UP1 = a("999999999.99");
    p.PDV_UP2 = a("0.01");
    VatPrintValues v;
    auto why = vatPrintValues(p, PPODAC{}, Date{}, Date{}, v);
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("polju 61"), std::string::npos) << *why;
    EXPECT_NE(why->find("preduzeća 4"), std::string::npos) << *why;
}

class VatPages : public test::BooksFixture {};

TEST_F(VatPages, OnePagePerReturnInCompanyOrderWithTheSamePeriod) {
    company(5, "Peto d.o.o.", "123456789012345", "75000", "Tuzla");
    office(11, "75000 Tuzla");
    // Company 2 no longer exists; office 99 neither.
    PDVPRV r;
    r.PDV_PRE = 5;
    r.PDV_BRJ = 11;
    r.PDV_IZP = a("10.00");
    r.PDV_UP1 = a("25.00");
    ASSERT_TRUE(replaceVatReturn(st, r));
    // Starting from a fresh record keeps the amounts of company 5 out of this return.
    r = PDVPRV{};
    r.PDV_PRE = 2;
    r.PDV_BRJ = 99;
    ASSERT_TRUE(replaceVatReturn(st, r));

    // fromSelection() takes the dates from these shared fields, so they must be set before it is
    // called below.
    G1.W1_DATOD = d(1, 3, 2010);
    G1.W1_DATDO = d(31, 3, 2010);
    G1.W1_DAT = d(15, 4, 2010);
    G1.W1_DAP = d(10, 4, 2010);
    struct Seen {
        int pre;
        std::string name, office, period, br;
        Decimal rap;
        Date deliverBy;
    };
    std::vector<Seen> seen;
    VatPrintResult res = forEachVatPage(st, VatPrintSettings::fromSelection(), [&](const VatPage& p) {
        // What is needed of the page is copied out, so that the checks can run after the walk has
        // ended.
        seen.push_back({p.ret.PDV_PRE, p.company.U1_NPR.str(), p.office.REG_MST.str(), p.values.W1_PERIOD.str(),
                        cells(p.values.BR), p.values.W1_RAP, p.settings.deliverBy});
        return true;
    });
    ASSERT_TRUE(res.ok()) << res.refusal;
    EXPECT_EQ(res.pages, 2);
    ASSERT_EQ(seen.size(), 2u);
    // Company 5 was stored first, yet company 2 comes first in the printout.
    EXPECT_EQ(seen[0].pre, 2);
    EXPECT_EQ(seen[0].name, "") << "a missing company prints empty";
    EXPECT_EQ(seen[0].office, "");
    EXPECT_EQ(seen[0].br, "            ");
    EXPECT_EQ(seen[1].pre, 5);
    EXPECT_EQ(seen[1].name, "Peto d.o.o.");
    EXPECT_EQ(seen[1].office, "75000 Tuzla");
    EXPECT_EQ(seen[1].br, "123456789012");
    // 10.00 - 25.00 = -15.00.
    EXPECT_EQ(seen[1].rap, a("-15.00"));
    for (const Seen& s : seen) {
        EXPECT_EQ(s.period, "01.03.2010. -  31.03.2010.");
        EXPECT_EQ(s.deliverBy, d(15, 4, 2010));
    }
}

TEST_F(VatPages, EmptyTableGivesNoPages) {
    // No returns is a success with zero pages, not a refusal.
    VatPrintResult res = forEachVatPage(st, VatPrintSettings{}, [](const VatPage&) { return true; });
    EXPECT_TRUE(res.ok());
    EXPECT_EQ(res.pages, 0);
}

} // namespace
} // namespace tolvera
