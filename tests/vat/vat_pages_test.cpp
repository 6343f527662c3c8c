// The printed return's pages as data: one form per return in company
// order, each box's value beside its number, the twelve cells, box 80 empty.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dictionary/selection.h"
#include "processing/books_fixture.h"
#include "support/page_lines.h"
#include "vat/vat_pages.h"

namespace tolvera {
namespace {

using test::a;
using test::d;
using test::hasText;

// The value printed beside the framed box number `no`; "" when none is.
std::string boxValue(const report::Page& p, int no) {
    // The label is picked by its look as well as its text: Sans and smaller than 7, so an amount
    // or a heading that reads the same as the number is passed over. The loop doesn't stop at a
    // match, so if two labels qualify the later one on the page wins.
    const report::Text* number = nullptr;
    for (const report::Text& t : p.texts)
        if (t.text == std::to_string(no) && t.face == report::Face::Sans && t.size < 7) number = &t;
    // A missing label gives a marker instead of "", because "" is a valid result: box 80 is
    // expected to be empty, and that check would otherwise pass even if the box weren't on the
    // form.
    if (!number) return "<no box " + std::to_string(no) + ">";
    const double mid = number->box.y + number->box.h / 2;
    const report::Text* best = nullptr;
    // Values are set in Mono. Of those starting to the right of the label and centred within 4
    // units of its middle, the leftmost is taken, so in a row with two boxes side by side the
    // value of the nearer one is returned.
    for (const report::Text& t : p.texts) {
        if (t.face != report::Face::Mono || t.box.x <= number->box.x) continue;
        if (std::abs(t.box.y + t.box.h / 2 - mid) > 4) continue;
        if (!best || t.box.x < best->box.x) best = &t;
    }
    return best ? best->text : "";
}

// The characters of the identification number's cells, blank for an empty cell.
std::string cells(const report::Page& p) {
    // Mono at size 10 singles out the cell characters; a change of that size on the form must be
    // followed here, or every cell reads as blank.
    std::vector<const report::Text*> c;
    for (const report::Text& t : p.texts)
        if (t.face == report::Face::Mono && t.size == 10) c.push_back(&t);
    std::string out(12, ' ');
    for (const report::Text* t : c) {
        // The twelve cells are 17 wide and end at x = 561, so the first starts at 561 - 204 = 357.
        // A character drawn at x = 394 gives 37 / 17 = 2.18, rounded to index 2; rounding absorbs
        // the small offset of a character inside its cell. Texts outside the twelve cells are
        // dropped by the range check below.
        const int i = static_cast<int>(std::lround((t->box.x - (561 - 12 * 17)) / 17));
        if (i >= 0 && i < 12) out.replace(static_cast<std::size_t>(i), 1, t->text);
    }
    return out;
}

// Two returns make up the data: company 1 has its company and office records, company 3 has
// neither. The tests compare a full form with one whose lookups find nothing.
class VatPagesTest : public test::BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        company(1, "Šumarija Žepče d.o.o.", "4218000000001", "72230", "Žepče");
        // The company is fetched by its key and updated because the address isn't among the values
        // passed to company() above.
        st.PPO.U1_PRE = 1;
        ASSERT_TRUE(st.PPO.fetch(PPODAC::KeyU1_PRE));
        st.PPO.U1_ADR = test::cp("Ulica Đure Đakovića 12");
        ASSERT_TRUE(st.PPO.update());
        office(11000, "Sarajevo");
        // Added out of company order: company 3 (no record) first.
        addReturn(3, 999, [](PDVPRV& r) { r.PDV_IZP = a("1.00"); });
        // The amounts differ from one another so that a value printed in the wrong box is noticed.
        // Boxes 61 and 71 aren't stored: 61 is 100000.00 + 70000.00 + 1234.50 = 171234.50, and 71
        // is 170000.00 - 171234.50 = -1234.50.
        addReturn(1, 11000, [](PDVPRV& r) {
            r.PDV_ILP = a("1000000.00");
            r.PDV_VIZ = a("5.00");
            r.PDV_VOP = a("10.00");
            r.PDV_IZP = a("170000.00");
            r.PDV_IFB = a("1.01");
            r.PDV_IRS = a("2.02");
            r.PDV_IDB = a("-3.03");
            r.PDV_ULP = a("999999999.99");
            r.PDV_VUZ = a("22.00");
            r.PDV_IPP = a("23.00");
            r.PDV_UP1 = a("100000.00");
            r.PDV_UP2 = a("70000.00");
            r.PDV_UP3 = a("1234.50");
            r.PDV_OSB = test::cp("Amra Hodžić");
        });
        // In order: start and end of the period, the date to deliver by, the date handed in.
        settings = {d(1, 3, 2010), d(31, 3, 2010), d(20, 4, 2010), d(15, 4, 2010)};
    }

    template <class F>
    void addReturn(int company, int office, F&& set) {
        // Without clearing, amounts of the return added before would stay in the record and show
        // up in this one, as the callers set only the fields they need.
        st.PDV.clear();
        st.PDV.PDV_PRE = company;
        st.PDV.PDV_BRJ = office;
        set(st.PDV.rec());
        ASSERT_TRUE(st.PDV.insert());
    }

    VatPrintSettings settings;
};

TEST_F(VatPagesTest, OnePageForEachReturnInCompanyOrder) {
    // Page 0 has to be company 1 although company 3 was inserted first, which shows that the order
    // comes from the key and not from insertion.
    report::Collected c = collectVatPages(st, settings);
    ASSERT_TRUE(c.ok()) << c.refusal;
    ASSERT_EQ(c.pages->pageCount(), 2);
    report::Page first = c.pages->page(0), second = c.pages->page(1);
    EXPECT_EQ(first.width, report::kA4Short) << "portrait";
    EXPECT_TRUE(hasText(first, "Šumarija Žepče d.o.o."));
    EXPECT_FALSE(hasText(second, "Šumarija Žepče d.o.o.")) << "company 3 has no record: blank";
    for (const report::Page& p : {first, second})
        for (const char* t : {"Obrazac P PDV", "P D V  PRIJAVA", "BAR KOD 2", "BAR KOD 1", "Identifikacijski broj",
                              "Naziv poreznog obveznika", "Period", "Adresa", "Poštanski broj/Mjesto", "Dostaviti do:",
                              "Regionalni centar:", "I.  Isporuke i nabavke (svi iznosi iskazani bez PDV-a)", "IZLAZI",
                              "ULAZI", "II.  Izlazni PDV", "Ulazni PDV", "PDV obračunat na ulaze (dobra i usluge)",
                              "III.  PODATCI O KRAJNJOJ POTROŠNJI",
                              "PDV na isporuke osobama koje nisu registrirani PDV obveznici u:", "Federaciji BiH ",
                              "Republici Srpskoj", "Brčko distriktu", "Ovim potvrđujem da su navedeni podatci točni.",
                              "Ime i prezime odgovorne osobe:", "Mjesto", "Datum", "M.P.", "80 obilježite sa 'X'",
                              "Ralika polja 51 i 61", "osim onih u poljima 12 i 13:", "poljprivrednika:",
                              "Potpis ............................................................................"})
            EXPECT_TRUE(hasText(p, t)) << t;
    // Both with the period and dates of the selection, not of the record.
    for (const report::Page& p : {first, second}) {
        EXPECT_EQ(boxValue(p, 2), "01.03.2010. -  31.03.2010.");
        EXPECT_TRUE(hasText(p, "20.04.2010"));
        EXPECT_TRUE(hasText(p, "15.04.2010"));
    }
    EXPECT_TRUE(hasText(second, "999")) << "the office number even when the office has no record";
}

TEST_F(VatPagesTest, EveryBoxHoldsItsValue) {
    report::Collected c = collectVatPages(st, settings);
    ASSERT_TRUE(c.ok());
    report::Page p = c.pages->page(0);
    struct Box {
        int no;
        const char* value;
    } boxes[] = {
        {3, "Šumarija Žepče d.o.o."}, {4, "Ulica Đure Đakovića 12"}, {5, "72230  Žepče"},
        {11, "1.000.000,00"}, {12, "5,00"}, {13, "10,00"},
        {21, "999.999.999,99"}, {22, "22,00"}, {23, "23,00"},
        {41, "100.000,00"}, {42, "70.000,00"}, {43, "1.234,50"},
        {51, "170.000,00"}, {61, "171.234,50"},
        {71, "-1,234.50"}, // input VAT exceeds output: negative, with commas between thousands
        {80, ""},          // an empty square
        {32, "1,01"}, {33, "2,02"}, {34, "-3,03"},
    };
    // boxValue looks up each value by its printed number, so this checks the place on the form as
    // well as the formatting.
    for (const Box& b : boxes) EXPECT_EQ(boxValue(p, b.no), b.value) << "box " << b.no;
    // The stored number 4218000000001 has thirteen characters; the last one has no cell and is
    // left out.
    EXPECT_EQ(cells(p), "421800000000") << "the first twelve characters";
    EXPECT_EQ(cells(c.pages->page(1)), "            ");
    EXPECT_TRUE(hasText(p, "11000  Sarajevo"));
    EXPECT_TRUE(hasText(p, "Amra Hodžić"));
    EXPECT_TRUE(hasText(p, "Žepče")) << "the place at the foot";
}

// The two outcomes must stay apart for the caller: a cancelled run has no page set at all (null),
// an empty table gives a valid page set with a count of 0.
TEST_F(VatPagesTest, AnEmptyTableGivesNoPageAndCancelGivesNothing) {
    report::RunControl control;
    // Cancel is set before the run starts, while two returns are still in the table, so the
    // missing pages are due to the cancel and not to a lack of data.
    control.cancel = true;
    report::Collected c = collectVatPages(st, settings, &control);
    EXPECT_TRUE(c.cancelled);
    EXPECT_EQ(c.pages, nullptr);

    resetMemoryTables();
    c = collectVatPages(st, settings);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.pages->pageCount(), 0);
}

} // namespace
} // namespace tolvera
