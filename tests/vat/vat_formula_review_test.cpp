// Every box of the VAT return and every value the printed return computes,
// worked out by hand from books in which no two amounts are alike (see
// review_books.h: field f of a record with tag p holds 2^f * p cents).
//
// KIF fields: IZN 2^0, IZP 2^1, IZI 2^2, OSP 2^3, OSN 2^4, IPO 2^5, IPN 2^6,
// IPD 2^7, IFB 2^8, IRS 2^9, IDB 2^10.
// KIF records taken (company 7, invoice date in March): K1 (1), K2 (3),
// K3 (5), K7 (17): tags add up to 26. Left out: K4 (28.02.), K5 (01.04.), K6
// (company 8).
//
// KUF fields: INP 2^0, IUP 2^3, UPN 2^5 (the others are not read).
// KUF records taken (company 7, date of receipt in March, whatever the
// invoice or processing date): U1 (1, kind 1), U2 (3, import), U4 (7,
// import), U5 (11, kind 3), U9 (23, import), U10 (29, kind 1). Not imports:
// 1 + 11 + 29 = 41; imports: 3 + 7 + 23 = 33; all: 74. Left out: U3
// (received 02.04.), U6 (received 28.02.), U7 (never received), U8
// (company 8).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "processing/review_books.h"
#include "vat/vat_printout.h"
#include "vat/vat_return.h"

namespace tolvera {
namespace {

using test::d;

class VatFormulaReview : public test::ReviewBooks {
protected:
    void SetUp() override {
        ReviewBooks::SetUp();
        responsible(kCompany, "Ana Anić");
        office(33, "71000 Sarajevo");
    }
    VatReturnRequest march() const { return {.company = kCompany, .office = 33, .from = d(1, 3, 2010), .to = d(31, 3, 2010)}; }
};

struct BoxCase {
    const char* box;
    Dec<6> PDVPRV::*field;
    std::int64_t cents;
};

TEST_F(VatFormulaReview, EveryBoxOfTheReturn) {
    std::vector<std::int32_t> counts;
    VatReturnResult res = runVatReturn(st, march(), [&](std::int32_t n) {
        counts.push_back(n);
        return true;
    });
    ASSERT_EQ(res.outcome, VatOutcome::Added) << res.message;

    const BoxCase boxes[] = {
        {"11 ILP: OSN + IPN + OSP = 26 * (16 + 64 + 8)", &PDVPRV::PDV_ILP, 2288},
        {"12 VIZ: IZI = 26 * 4", &PDVPRV::PDV_VIZ, 104},
        {"13 VOP: OSP = 26 * 8", &PDVPRV::PDV_VOP, 208},
        {"51 IZP: IPO + IPD = 26 * (32 + 128)", &PDVPRV::PDV_IZP, 4160},
        {"32 IFB: 26 * 256", &PDVPRV::PDV_IFB, 6656},
        {"33 IRS: 26 * 512", &PDVPRV::PDV_IRS, 13312},
        {"34 IDB: 26 * 1024", &PDVPRV::PDV_IDB, 26624},
        {"21 ULP: INP of all - INP of imports = 74 - 33", &PDVPRV::PDV_ULP, 41},
        {"22 VUZ: INP of imports = 33 * 1", &PDVPRV::PDV_VUZ, 33},
        {"23 IPP: always 0", &PDVPRV::PDV_IPP, 0},
        {"41 UP1: IUP of all - IUP of imports - UPN of all = 74*8 - 33*8 - 74*32", &PDVPRV::PDV_UP1, -2040},
        {"42 UP2: IUP of imports = 33 * 8", &PDVPRV::PDV_UP2, 264},
        {"43 UP3: always 0", &PDVPRV::PDV_UP3, 0},
    };
    std::optional<PDVPRV> stored = findVatReturn(st, kCompany);
    ASSERT_TRUE(stored);
    for (const PDVPRV* r : {&res.computed, &*stored}) {
        for (const BoxCase& b : boxes) EXPECT_EQ((r->*b.field).cents(), b.cents) << b.box;
        EXPECT_EQ(r->PDV_PRE, kCompany);
        EXPECT_EQ(r->PDV_BRJ, 33);
        EXPECT_EQ(r->PDV_OSB.view(), test::cp("Ana Anić"));
    }
    // 4 KIF records, then 6 KUF records, one count after each.
    EXPECT_EQ(res.counter, 10);
    EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// The page of the return: boxes 61 and 71 from the stored record, the
// company's lines and the period from the shared dates at print time.
TEST_F(VatFormulaReview, PrintedValuesOfEachReturn) {
    ASSERT_EQ(runVatReturn(st, march()).outcome, VatOutcome::Added);
    // A second return entered by hand, every amount a different power of two.
    PDVPRV hand;
    hand.PDV_PRE = 2;
    hand.PDV_BRJ = 44; // no such office
    hand.PDV_ILP = Decimal::fromCents(1);
    hand.PDV_VIZ = Decimal::fromCents(2);
    hand.PDV_VOP = Decimal::fromCents(4);
    hand.PDV_IZP = Decimal::fromCents(1 << 20);
    hand.PDV_IFB = Decimal::fromCents(16);
    hand.PDV_IRS = Decimal::fromCents(32);
    hand.PDV_IDB = Decimal::fromCents(64);
    hand.PDV_ULP = Decimal::fromCents(128);
    hand.PDV_VUZ = Decimal::fromCents(256);
    hand.PDV_IPP = Decimal::fromCents(512);
    hand.PDV_UP1 = Decimal::fromCents(1 << 10);
    hand.PDV_UP2 = Decimal::fromCents(1 << 11);
    hand.PDV_UP3 = Decimal::fromCents(1 << 12);
    ASSERT_TRUE(replaceVatReturn(st, hand));

    VatPrintSettings s{.from = d(1, 3, 2010), .to = d(31, 3, 2010), .deliverBy = d(15, 4, 2010),
                       .handedIn = d(10, 4, 2010)};
    struct Page {
        int pre, brj;
        std::int64_t uzp, rap;
        std::string mepos, cells, period, office;
    };
    std::vector<Page> pages;
    VatPrintResult pr = forEachVatPage(st, s, [&](const VatPage& p) {
        pages.push_back({p.ret.PDV_PRE, p.ret.PDV_BRJ, p.values.W1_UZP.cents(), p.values.W1_RAP.cents(),
                         p.values.W1_MEPOS.str(), std::string(p.values.BR.begin(), p.values.BR.end()),
                         p.values.W1_PERIOD.str(), p.office.REG_MST.str()});
        EXPECT_EQ(p.settings.deliverBy, d(15, 4, 2010));
        EXPECT_EQ(p.settings.handedIn, d(10, 4, 2010));
        return true;
    });
    ASSERT_TRUE(pr.ok()) << pr.refusal;
    ASSERT_EQ(pages.size(), 2u);

    // Company 2 first (company order). 61 = UP1 + UP2 + UP3 = 1024 + 2048 +
    // 4096; 71 = IZP - 61 = 1048576 - 7168. No company 2, no office 44: blank.
    EXPECT_EQ(pages[0].pre, 2);
    EXPECT_EQ(pages[0].uzp, 7168);
    EXPECT_EQ(pages[0].rap, 1041408);
    EXPECT_EQ(pages[0].mepos, "");
    EXPECT_EQ(pages[0].cells, "            ");
    EXPECT_EQ(pages[0].office, "");
    // Company 7: 61 = -2040 + 264 + 0 = -1776; 71 = 4160 - (-1776) = 5936.
    EXPECT_EQ(pages[1].pre, kCompany);
    EXPECT_EQ(pages[1].brj, 33);
    EXPECT_EQ(pages[1].uzp, -1776);
    EXPECT_EQ(pages[1].rap, 5936);
    EXPECT_EQ(pages[1].mepos, "71000  Sarajevo");
    EXPECT_EQ(pages[1].cells, "420987654321");
    EXPECT_EQ(pages[1].office, "71000 Sarajevo");
    for (const Page& p : pages) EXPECT_EQ(p.period, "01.03.2010. -  31.03.2010.");
}

} // namespace
} // namespace tolvera
