// The VAT return from both books: every box, the selection of each book, the
// responsible person, the counter and what happens to an existing return.
#include <gtest/gtest.h>

#include <vector>

#include "processing/books_fixture.h"
#include "vat/vat_return.h"

namespace tolvera {
namespace {

using test::a;
using test::d;

// One sales record of a case. Amounts left out stay "0", so a case names only the fields it is
// about.
struct KifIn {
    int red;
    Date dad;
    const char *izi = "0", *osp = "0", *osn = "0", *ipo = "0", *ipn = "0", *ipd = "0", *ifb = "0", *irs = "0",
               *idb = "0";
};
// One purchase record of a case. dad is the invoice date and dap the date of receipt, which alone
// decides whether the record falls in the period. A vrs of 2 marks an import; the default 1 is a
// domestic purchase.
struct KufIn {
    int red;
    Date dad, dap;
    int vrs = 1;
    const char *inp = "0", *iup = "0", *upn = "0";
};
// The expected boxes of a case. Boxes 23 and 43 have no member here because they are zero in every
// case and the test checks that directly. counter is the number of records taken from both books
// together.
struct Boxes {
    const char *ILP = "0", *VIZ = "0", *VOP = "0", *IZP = "0", *IFB = "0", *IRS = "0", *IDB = "0", *ULP = "0",
               *VUZ = "0", *UP1 = "0", *UP2 = "0";
    int counter = 0;
};
// Expected values follow these sums. Box 11 is OSN + IPN + OSP, and box 51 is IPO + IPD: in the
// third case 170.00 + 34.00 + 0.02 = 204.02. Box 21 is INP without imports, box 22 INP of imports
// and box 42 IUP of imports. Box 41 is IUP without imports less UPN of all records, imports
// included: in the import case 85.00 - (10.00 + 5.00) = 70.00.
struct Case {
    const char* name;
    std::vector<KifIn> kif;
    std::vector<KufIn> kuf;
    Boxes want;
};

// Period of every case: March 2010.
const std::vector<Case>& cases() {
    // Built once and returned by reference. A case's position decides its company number, so a new
    // case can go anywhere without touching the others.
    static const std::vector<Case> c = {
        {"nothing in either book", {}, {}, {}},
        {"KIF with only KI_OSP raises boxes 11 and 13",
         {{.red = 1, .dad = d(15, 3, 2010), .osp = "100.00"}},
         {},
         {.ILP = "100.00", .VOP = "100.00", .counter = 1}},
        {"KIF fields into their boxes",
         {{.red = 1, .dad = d(10, 3, 2010), .izi = "300.00", .osp = "50.00", .osn = "1000.00", .ipo = "170.00",
           .ipn = "200.00", .ipd = "34.00", .ifb = "20.00", .irs = "10.00", .idb = "4.00"},
          {.red = 2, .dad = d(11, 3, 2010), .izi = "0.01", .osn = "0.10", .ipo = "0.02"}},
         {},
         {.ILP = "1250.10", .VIZ = "300.01", .VOP = "50.00", .IZP = "204.02", .IFB = "20.00", .IRS = "10.00",
          .IDB = "4.00", .counter = 2}},
        {"KIF bounds are inclusive, by invoice date",
         {{.red = 1, .dad = d(28, 2, 2010), .osn = "1.00"},
          {.red = 2, .dad = d(1, 3, 2010), .osn = "10.00"},
          {.red = 3, .dad = d(31, 3, 2010), .osn = "100.00"},
          {.red = 4, .dad = d(1, 4, 2010), .osn = "1000.00"},
          {.red = 5, .dad = Date{}, .osn = "10000.00"}},
         {},
         {.ILP = "110.00", .counter = 2}},
        {"KUF by date of receipt, not by invoice date",
         {},
         {{.red = 1, .dad = d(15, 2, 2010), .dap = d(2, 3, 2010), .inp = "100.00"},   // earlier invoice, received now
          {.red = 2, .dad = d(15, 3, 2010), .dap = d(1, 4, 2010), .inp = "10.00"},    // received after the period
          {.red = 3, .dad = d(15, 3, 2010), .dap = Date{}, .inp = "1.00"},             // never received
          {.red = 4, .dad = d(20, 3, 2010), .dap = d(1, 3, 2010), .inp = "1000.00"},  // first day
          {.red = 5, .dad = d(1, 1, 2010), .dap = d(31, 3, 2010), .inp = "10000.00"}, // last day
          {.red = 6, .dad = d(5, 3, 2010), .dap = d(28, 2, 2010), .inp = "0.01"}},    // received before
         {.ULP = "11100.00", .counter = 3}},
        {"an import goes to 22 and 42, its non-deductible VAT still lowers 41",
         {},
         {{.red = 1, .dad = d(3, 3, 2010), .dap = d(3, 3, 2010), .vrs = 2, .inp = "1000.00", .iup = "170.00",
           .upn = "10.00"},
          {.red = 2, .dad = d(4, 3, 2010), .dap = d(4, 3, 2010), .vrs = 1, .inp = "500.00", .iup = "85.00",
           .upn = "5.00"}},
         {.ULP = "500.00", .VUZ = "1000.00", .UP1 = "70.00", .UP2 = "170.00", .counter = 2}},
        {"a kind that is neither domestic nor import counts as a purchase, not an import",
         {},
         {{.red = 1, .dad = d(3, 3, 2010), .dap = d(3, 3, 2010), .vrs = 0, .inp = "300.00", .iup = "51.00"}},
         {.ULP = "300.00", .UP1 = "51.00", .counter = 1}},
        {"credit notes and cents sum exactly; 41 may go negative",
         {{.red = 1, .dad = d(2, 3, 2010), .osn = "0.10", .ipo = "0.10"},
          {.red = 2, .dad = d(2, 3, 2010), .osn = "0.20", .ipo = "0.20"},
          {.red = 3, .dad = d(2, 3, 2010), .osn = "-0.30", .ipo = "-0.29"}},
         {{.red = 1, .dad = d(2, 3, 2010), .dap = d(2, 3, 2010), .inp = "0.10", .iup = "10.00", .upn = "15.00"}},
         {.ILP = "0.00", .IZP = "0.01", .ULP = "0.10", .UP1 = "-5.00", .counter = 4}},
        {"both books together",
         {{.red = 7, .dad = d(31, 3, 2010), .osp = "5.00", .osn = "100.00", .ipo = "17.00"}},
         {{.red = 9, .dad = d(31, 3, 2010), .dap = d(31, 3, 2010), .inp = "40.00", .iup = "6.80", .upn = "1.00"},
          {.red = 8, .dad = d(1, 3, 2010), .dap = d(31, 3, 2010), .vrs = 2, .inp = "60.00", .iup = "10.20",
           .upn = "2.00"}},
         {.ILP = "105.00", .VOP = "5.00", .IZP = "17.00", .ULP = "40.00", .VUZ = "60.00", .UP1 = "3.80",
          .UP2 = "10.20", .counter = 3}},
    };
    return c;
}

class VatReturn : public test::BooksFixture {};

// The cases live side by side as companies 1, 2, 3, ..., so each one also
// shows that its neighbours' records stay out.
TEST_F(VatReturn, EveryBoxFromItsFormula) {
    const auto& cs = cases();
    // All cases are stored before the first return is computed. If each were stored and computed
    // in turn, the early ones would run without the later companies' records in the books and
    // prove less about the selection.
    for (std::size_t i = 0; i < cs.size(); ++i) {
        const int pre = static_cast<int>(i) + 1;
        for (const KifIn& k : cs[i].kif)
            kif(pre, k.red, [&](KIFPED& r) {
                r.KI_DAD = k.dad;
                r.KI_IZI = a(k.izi);
                r.KI_OSP = a(k.osp);
                r.KI_OSN = a(k.osn);
                r.KI_IPO = a(k.ipo);
                r.KI_IPN = a(k.ipn);
                r.KI_IPD = a(k.ipd);
                r.KI_IFB = a(k.ifb);
                r.KI_IRS = a(k.irs);
                r.KI_IDB = a(k.idb);
                // amounts the return does not read
                r.KI_IZN = a("999.99");
                r.KI_IZP = a("888.88");
            });
        for (const KufIn& k : cs[i].kuf)
            kuf(pre, k.red, [&](KUFPED& r) {
                r.KU_DAD = k.dad;
                r.KU_DAP = k.dap;
                // This date lies inside March in every record, including those that must be left
                // out, so a selection that used it instead of the date of receipt would take too
                // many records and fail the cases.
                r.KU_DAO = d(15, 3, 2010);
                r.KU_VRS = static_cast<std::uint8_t>(k.vrs);
                r.KU_INP = a(k.inp);
                r.KU_IUP = a(k.iup);
                r.KU_UPN = a(k.upn);
                // These three would shift a box by an easily recognised amount if one of them were
                // ever added to a sum.
                r.KU_IZN = a("777.77");
                r.KU_UPO = a("666.66");
                r.KU_IZP = a("555.55");
            });
    }
    for (std::size_t i = 0; i < cs.size(); ++i) {
        const Case& c = cs[i];
        SCOPED_TRACE(c.name);
        // Must be the same numbering as in the loop that stored the records.
        const int pre = static_cast<int>(i) + 1;
        // The office number is derived from the company so that it differs in each case and a
        // mix-up with the previous return shows. Each company is computed once, hence Added and
        // never Exists.
        VatReturnResult r = runVatReturn(st, {pre, 4000 + pre, d(1, 3, 2010), d(31, 3, 2010)});
        ASSERT_EQ(r.outcome, VatOutcome::Added) << r.message;
        const PDVPRV& p = r.computed;
        EXPECT_EQ(p.PDV_PRE, pre);
        EXPECT_EQ(p.PDV_BRJ, 4000 + pre);
        EXPECT_EQ(p.PDV_ILP, a(c.want.ILP)) << "box 11";
        EXPECT_EQ(p.PDV_VIZ, a(c.want.VIZ)) << "box 12";
        EXPECT_EQ(p.PDV_VOP, a(c.want.VOP)) << "box 13";
        EXPECT_EQ(p.PDV_IZP, a(c.want.IZP)) << "box 51";
        EXPECT_EQ(p.PDV_IFB, a(c.want.IFB)) << "box 32";
        EXPECT_EQ(p.PDV_IRS, a(c.want.IRS)) << "box 33";
        EXPECT_EQ(p.PDV_IDB, a(c.want.IDB)) << "box 34";
        EXPECT_EQ(p.PDV_ULP, a(c.want.ULP)) << "box 21";
        EXPECT_EQ(p.PDV_VUZ, a(c.want.VUZ)) << "box 22";
        EXPECT_TRUE(p.PDV_IPP.isZero()) << "box 23";
        EXPECT_EQ(p.PDV_UP1, a(c.want.UP1)) << "box 41";
        EXPECT_EQ(p.PDV_UP2, a(c.want.UP2)) << "box 42";
        EXPECT_TRUE(p.PDV_UP3.isZero()) << "box 43";
        EXPECT_TRUE(p.PDV_OSB.empty()) << "no KONROB record: no responsible person";
        // Records outside the period aren't counted: in the case of the inclusive bounds five are
        // stored and the counter is 2.
        EXPECT_EQ(r.counter, c.want.counter);

        // What was added is what was computed.
        auto stored = findVatReturn(st, pre);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->PDV_ILP, p.PDV_ILP);
        EXPECT_EQ(stored->PDV_UP1, p.PDV_UP1);
        EXPECT_EQ(stored->PDV_BRJ, p.PDV_BRJ);
    }
}

TEST_F(VatReturn, EmptyPeriodStillNamesCompanyOfficeAndPerson) {
    responsible(7, "Amra Hodžić");
    const std::string person = test::cp("Amra Hodžić");
    // A second company's person is on file as well, so the name has to be found by company and not
    // by taking whichever record is there.
    responsible(8, "Neko Drugi");
    // Received in February, so the book isn't empty but nothing in it belongs to the period.
    kuf(7, 1, [](KUFPED& r) { r.KU_DAP = d(1, 2, 2010); r.KU_INP = a("5.00"); });
    VatReturnResult r = runVatReturn(st, {7, 12345, d(1, 3, 2010), d(31, 3, 2010)});
    // A period without records is no reason to refuse: a return of zeros is added.
    ASSERT_EQ(r.outcome, VatOutcome::Added);
    EXPECT_EQ(r.counter, 0);
    const PDVPRV& p = r.computed;
    EXPECT_EQ(p.PDV_PRE, 7);
    EXPECT_EQ(p.PDV_BRJ, 12345);
    EXPECT_EQ(p.PDV_OSB.view(), person);
    for (Decimal v : {p.PDV_ILP, p.PDV_VIZ, p.PDV_VOP, p.PDV_IZP, p.PDV_IFB, p.PDV_IRS, p.PDV_IDB, p.PDV_ULP,
                      p.PDV_VUZ, p.PDV_IPP, p.PDV_UP1, p.PDV_UP2, p.PDV_UP3})
        EXPECT_TRUE(v.isZero());
}

// Computing never overwrites. When the company already has a return, runVatReturn hands back both
// the stored one and the new one and leaves the table alone; only replaceVatReturn, called after
// the user agrees, changes it.
TEST_F(VatReturn, SecondComputationReportsTheExistingReturnAndCanReplaceIt) {
    responsible(3, "Prva Osoba");
    kif(3, 1, [](KIFPED& r) { r.KI_DAD = d(5, 3, 2010); r.KI_OSN = a("100.00"); });
    const VatReturnRequest req{3, 1, d(1, 3, 2010), d(31, 3, 2010)};
    ASSERT_EQ(runVatReturn(st, req).outcome, VatOutcome::Added);

    // The book and the responsible person change; the stored return does not.
    kif(3, 2, [](KIFPED& r) { r.KI_DAD = d(6, 3, 2010); r.KI_OSN = a("50.00"); });
    // The record is fetched by company first, so that update() changes the existing person instead
    // of a cleared record.
    st.KON2.KON_PRE = 3;
    ASSERT_TRUE(st.KON2.fetch(KONROB::KeyKONTPRE));
    st.KON2.KON_ODG = "Druga Osoba";
    ASSERT_TRUE(st.KON2.update());
    // Messages from the setup are dropped, so the check for an empty sink further down speaks only
    // of the second computation.
    messages.sink.clear();

    VatReturnResult second = runVatReturn(st, req);
    ASSERT_EQ(second.outcome, VatOutcome::Exists);
    ASSERT_TRUE(second.existing);
    EXPECT_EQ(second.existing->PDV_ILP, a("100.00")); // the old figures, shown as old
    EXPECT_EQ(second.existing->PDV_OSB, "Prva Osoba");
    // 100.00 from the first record and 50.00 from the one added since.
    EXPECT_EQ(second.computed.PDV_ILP, a("150.00")); // the new ones
    EXPECT_EQ(second.computed.PDV_OSB, "Druga Osoba");
    EXPECT_EQ(second.counter, 2);
    EXPECT_TRUE(messages.sink.shown.empty()) << "the caller asks, not the table";
    EXPECT_EQ(findVatReturn(st, 3)->PDV_ILP, a("100.00")) << "kept until the user says replace";

    // The record computed earlier is stored as it is; the books aren't read again.
    ASSERT_TRUE(replaceVatReturn(st, second.computed));
    auto now = findVatReturn(st, 3);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->PDV_ILP, a("150.00"));
    EXPECT_EQ(now->PDV_OSB, "Druga Osoba");
    // Still one record: the old return was replaced, not joined by a second one.
    EXPECT_EQ(st.PDV.records(), 1);
}

// Callers needn't check first whether a return exists; replacing works as adding when there is
// none.
TEST_F(VatReturn, ReplaceAddsWhenTheCompanyHasNoReturn) {
    PDVPRV r;
    r.PDV_PRE = 9;
    r.PDV_ULP = a("12.00");
    ASSERT_TRUE(replaceVatReturn(st, r));
    EXPECT_EQ(findVatReturn(st, 9)->PDV_ULP, a("12.00"));
}

TEST_F(VatReturn, BoxBeyondElevenDigitsIsRefusedNotCut) {
    // KU_INP holds 13 digits, a box 11.
    kuf(1, 1, [](KUFPED& r) { r.KU_DAP = d(2, 3, 2010); r.KU_INP = a("999999999.99"); });
    // Each amount fits a box alone, but together they make 1000000000.00, twelve digits. The
    // message has to show the full sum, so that the user sees the true figure and not a shortened
    // one.
    kuf(1, 2, [](KUFPED& r) { r.KU_DAP = d(3, 3, 2010); r.KU_INP = a("0.01"); });
    VatReturnResult r = runVatReturn(st, {1, 0, d(1, 3, 2010), d(31, 3, 2010)});
    EXPECT_EQ(r.outcome, VatOutcome::Refused);
    EXPECT_NE(r.message.find("polju 21"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("1000000000.00"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("11 cifara"), std::string::npos) << r.message;
    EXPECT_FALSE(findVatReturn(st, 1)) << "nothing half-made is added";

    // Only the finished box counts: a large invoice and its credit note fit.
    kuf(2, 1, [](KUFPED& r) { r.KU_DAP = d(2, 3, 2010); r.KU_INP = a("50000000000.00"); });
    kuf(2, 2, [](KUFPED& r) { r.KU_DAP = d(3, 3, 2010); r.KU_INP = a("-49999999999.00"); });
    // The first invoice alone, 50000000000.00, is wider than box 21. Sums are therefore kept in a
    // wider type than the box, and the limit is applied once, to the final 50000000000.00 -
    // 49999999999.00 = 1.00.
    VatReturnResult ok = runVatReturn(st, {2, 0, d(1, 3, 2010), d(31, 3, 2010)});
    ASSERT_EQ(ok.outcome, VatOutcome::Added) << ok.message;
    EXPECT_EQ(ok.computed.PDV_ULP, a("1.00"));
}

// The counter doesn't start again at the second book: the two sales records give 1 and 2, the two
// purchases received in March give 3 and 4.
TEST_F(VatReturn, CounterRunsOverBothBooksAndCanStop) {
    kif(1, 1, [](KIFPED& r) { r.KI_DAD = d(2, 3, 2010); });
    kif(1, 2, [](KIFPED& r) { r.KI_DAD = d(3, 3, 2010); });
    kuf(1, 1, [](KUFPED& r) { r.KU_DAP = d(2, 3, 2010); });
    kuf(1, 2, [](KUFPED& r) { r.KU_DAP = d(2, 4, 2010); }); // not taken, not counted
    kuf(1, 3, [](KUFPED& r) { r.KU_DAP = d(4, 3, 2010); });
    const VatReturnRequest req{1, 0, d(1, 3, 2010), d(31, 3, 2010)};

    std::vector<std::int32_t> seen;
    VatReturnResult r = runVatReturn(st, req, [&](std::int32_t n) { seen.push_back(n); return true; });
    ASSERT_EQ(r.outcome, VatOutcome::Added);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(r.counter, 4);

    // Takes away the return added by the first run. Otherwise the last check would find that one
    // and couldn't tell whether the stopped run had stored anything.
    resetMemoryTables();
    // The callback answers false at 3, the first purchase, so the stop comes after the sales book
    // has been read in full. Even then no partial return may be stored.
    VatReturnResult stopped = runVatReturn(st, req, [](std::int32_t n) { return n < 3; });
    EXPECT_EQ(stopped.outcome, VatOutcome::Cancelled);
    EXPECT_FALSE(findVatReturn(st, 1));
}

TEST(VatBoxes, BuiltFromSumsAndCheckedPerBox) {
    VatSums s;
    // Box 51 is IPO + IPD, here 1000000000.00. Neither sum exceeds eleven digits by itself, so the
    // check has to be made on the finished box.
    s.IPO = a("999999999.99");
    s.IPD = a("0.01");
    PDVPRV out;
    // A mark that differs from the company number 1 passed below. If the record were filled before
    // every box had been checked, a refused return would leave 1 here.
    out.PDV_PRE = 77;
    auto why = buildVatReturn(s, 1, 2, "X", out);
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("polju 51"), std::string::npos) << *why;
    EXPECT_EQ(out.PDV_PRE, 77) << "untouched when refused";
}

} // namespace
} // namespace tolvera
