// The printed books: selection and order, the values of each row, the totals
// band and the numbering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "processing/book_printouts.h"
#include "processing/books_fixture.h"

namespace tolvera {
namespace {

using test::a;
using test::d;

// Company 2 gets six KUF records whose dates and kinds disagree, so that each book must pick a
// different set. print() runs one book and keeps what its callback saw.
class BookPrintouts : public test::BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        // The texts are longer than some header fields: the name passes 25 characters and the
        // first number has 16, one more than the KIF book prints.
        company(2, "Drugo preduzeće d.o.o. sa dugim imenom", "4200000000002XYZ", "75000", "Tuzla",
                "1234567890123456789012345");
        // The spaces at the end are deliberate; RowValues checks that name and place are joined
        // with a single space.
        partner(10, "Dobavljač d.o.o.   ", "Zenica  ", "POB-10", "MBR-10");
        partner(11, "Kupac", "Mostar", "123456789012345", "MBR-11");
        struct In {
            int red, vrs, dob;
            Date dao, dad, dap;
            const char* amount;
        } in[] = {
            // processed in March, received in April: only the whole book
            {1, 1, 10, d(5, 3, 2010), d(5, 3, 2010), d(2, 4, 2010), "1.00"},
            // received in March, processed in April: only the domestic book
            {2, 1, 10, d(2, 4, 2010), d(6, 3, 2010), d(7, 3, 2010), "2.00"},
            // imports received in March, two on the same invoice date
            {5, 2, 10, d(9, 3, 2010), d(8, 3, 2010), d(9, 3, 2010), "5.00"},
            {3, 2, 99, d(9, 3, 2010), d(8, 3, 2010), d(9, 3, 2010), "3.00"}, // partner 99 does not exist
            {4, 2, 10, d(1, 3, 2010), d(1, 2, 2010), d(31, 3, 2010), "4.00"},
            // neither kind, processed and received in March: only the whole book
            {6, 0, 10, d(20, 3, 2010), d(20, 3, 2010), d(20, 3, 2010), "6.00"},
        };
        // The records go in as 1, 2, 5, 3, 4, 6, so a book that printed them in the order of entry
        // would fail.
        for (const In& r : in)
            kuf(2, r.red, [&](KUFPED& k) {
                k.KU_VRS = static_cast<std::uint8_t>(r.vrs);
                k.KU_DOB = r.dob;
                k.KU_DAO = r.dao;
                k.KU_DAD = r.dad;
                k.KU_DAP = r.dap;
                // One amount fills four fields, so the sum of the selected amounts is expected in
                // several totals at once, and each record can be recognised by its value.
                Decimal v = a(r.amount);
                k.KU_INP = v;
                k.KU_IZN = v;
                k.KU_IUP = v;
                k.KU_ICA = v;
                // These costs lie far from the customs in size, so a row's sum such as 1004.01
                // shows each part by itself.
                k.KU_PRZ1 = a("0.01");
                k.KU_PRV = a("1000.00");
            });
        // An import of another company within the same days. It must stay out of the results for
        // company 2, and since it has no costs it also serves the test of the block with zeros.
        kuf(3, 1, [](KUFPED& k) { k.KU_VRS = 2; k.KU_DAO = k.KU_DAD = k.KU_DAP = d(9, 3, 2010); k.KU_INP = a("77.00"); });
    }

    PrintoutSettings march() const {
        PrintoutSettings s;
        s.period = {2, d(1, 3, 2010), d(31, 3, 2010)};
        s.firstOrdinal = 41;
        s.firstPage = 7;
        s.processingDate = d(1, 4, 2010);
        return s;
    }

    struct Printed {
        std::vector<int> reds, ordinals;
        std::vector<std::string> dob, mbr;
        std::vector<Decimal> ukp;
        KufPrintResult res;
    };
    // The callback copies what it needs out of each row and returns true, which lets the run go on
    // to the last row.
    Printed print(BookPrintout b) {
        Printed p;
        p.res = printKufRows(st, b, march(), [&](const KufPrintRow& r) {
            p.reds.push_back(r.rec.KU_RED);
            p.ordinals.push_back(r.ordinal);
            p.dob.push_back(r.W1_DOB.str());
            p.mbr.push_back(r.U3_MBR.str());
            p.ukp.push_back(r.W1_UKP);
            return true;
        });
        return p;
    }
};

TEST_F(BookPrintouts, EachKufBookSelectsByItsDateAndKind) {
    // Record 1 was processed in March but received in April, and record 2 the reverse, so they
    // trade places between the whole and the domestic book. Record 4 has an invoice date in
    // February and is still an import of March, because that date only orders the rows.
    struct Row {
        BookPrintout b;
        std::vector<int> reds;
        const char* inp;
    } rows[] = {
        // by processing date, then ordinal
        {BookPrintout::KUF, {4, 1, 3, 5, 6}, "19.00"},
        // by date of receipt, in invoice-date order, then ordinal
        {BookPrintout::KUFDomestic, {2}, "2.00"},
        {BookPrintout::KUFImport, {4, 3, 5}, "12.00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(procedureName(r.b));
        Printed p = print(r.b);
        ASSERT_TRUE(p.res.ok()) << p.res.refusal;
        EXPECT_EQ(p.reds, r.reds);
        EXPECT_EQ(p.res.rows, static_cast<std::int64_t>(r.reds.size()));
        EXPECT_EQ(p.res.totals.INP, a(r.inp)) << "totals of exactly the printed rows";
        EXPECT_EQ(p.res.totals.IUP, a(r.inp));
        std::vector<int> ordinals;
        // Ordinals are given out in printing order and have nothing to do with KU_RED: the imports
        // 4, 3, 5 print as 41, 42, 43.
        for (std::size_t i = 0; i < r.reds.size(); ++i) ordinals.push_back(41 + static_cast<int>(i));
        EXPECT_EQ(p.ordinals, ordinals) << "the first row prints the number entered";
    }
}

TEST_F(BookPrintouts, RowValues) {
    Printed p = print(BookPrintout::KUFImport);
    ASSERT_EQ(p.dob.size(), 3u);
    // Record text is Windows-1250, so the expected UTF-8 text is converted before the comparison.
    EXPECT_EQ(p.dob[0], *toCp1250("Dobavljač d.o.o. Zenica"));
    EXPECT_EQ(p.mbr[0], "MBR-10");
    // Import 3 names partner 99, which has no record. The row must be printed with empty texts,
    // and must not keep the partner of the row before it.
    EXPECT_EQ(p.dob[1], "") << "a missing partner leaves its fields empty";
    EXPECT_EQ(p.mbr[1], "");
    EXPECT_EQ(p.ukp[0], a("1004.01")); // 4.00 + 0.01 + 1000.00
    EXPECT_EQ(p.ukp[1], a("1003.01"));

    Printed whole = print(BookPrintout::KUF);
    // The records of the whole book have costs too, so a zero here means that they were not added
    // up, not that there were none.
    for (Decimal u : whole.ukp) EXPECT_TRUE(u.isZero()) << "only the import book adds up the costs";
    EXPECT_FALSE(whole.res.printsImportCosts);
}

TEST_F(BookPrintouts, ImportCostBlockSumsThePrintedRows) {
    Printed p = print(BookPrintout::KUFImport);
    ASSERT_TRUE(p.res.printsImportCosts);
    const ImportCosts& c = p.res.costs;
    // The imports 4, 3 and 5 carry customs of their own amount: 4.00 + 3.00 + 5.00. PRZ1 and PRV
    // are the same in each row, so they come to three times 0.01 and three times 1000.00.
    EXPECT_EQ(c.ICA, a("12.00"));
    EXPECT_EQ(c.PRZ1, a("0.03"));
    EXPECT_TRUE(c.ZAT.isZero());
    EXPECT_TRUE(c.OST.isZero());
    EXPECT_TRUE(c.AKC.isZero());
    EXPECT_EQ(c.PRV, a("3000.00"));
    Decimal rows;
    // Adding across the rows and adding down the columns must meet at the same figure, 12.00 +
    // 0.03 + 3000.00 = 3012.03.
    for (Decimal u : p.ukp) rows += u;
    EXPECT_EQ(c.total(), rows);
    EXPECT_EQ(c.total(), a("3012.03"));

    // Printed even when every cost is 0.
    PrintoutSettings s = march();
    s.period.company = 3;
    KufPrintResult zero = printKufRows(st, BookPrintout::KUFImport, s, [](const KufPrintRow&) { return true; });
    EXPECT_TRUE(zero.printsImportCosts);
    // The one row shows that the zeros come from a printed import and not from an empty selection.
    EXPECT_EQ(zero.rows, 1);
    EXPECT_TRUE(zero.costs.total().isZero());
}

TEST_F(BookPrintouts, RowImportCostsBeyondElevenDigitsStopThePrintout) {
    kuf(4, 1, [](KUFPED& k) {
        k.KU_VRS = 2;
        k.KU_DAP = d(3, 3, 2010);
        // Each field is within its own width; only their sum, 999999999.99 + 0.01 = 1000000000.00,
        // has twelve digits.
        k.KU_ICA = a("999999999.99");
        k.KU_AKC = a("0.01");
    });
    PrintoutSettings s = march();
    s.period.company = 4;
    int rows = 0;
    KufPrintResult r = printKufRows(st, BookPrintout::KUFImport, s, [&](const KufPrintRow&) { ++rows; return true; });
    EXPECT_FALSE(r.ok());
    // The row is refused before it reaches the callback, so nothing with a wrong sum is printed.
    EXPECT_EQ(rows, 0);
    EXPECT_NE(r.refusal.find("1000000000.00"), std::string::npos) << r.refusal;
}

TEST_F(BookPrintouts, CancelStopsAndTotalsCoverWhatWasPrinted) {
    int n = 0;
    // The callback accepts the first row and returns false for the second. The row it turns down
    // counts neither in rows nor in the totals, which leaves the 4.00 of record 4.
    KufPrintResult r = printKufRows(st, BookPrintout::KUF, march(), [&](const KufPrintRow&) { return ++n < 2; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(r.totals.INP, a("4.00"));
}

TEST_F(BookPrintouts, KifBookRowsAndTotals) {
    // Ordinal 3 is added before ordinal 1 on the same day, so the expected order 1, 3 must come
    // from the sorting. The third record is dated 1 April, and its 2.00 must be missing from the
    // total.
    kif(2, 3, [](KIFPED& k) { k.KI_DAD = d(10, 3, 2010); k.KI_KUP = 11; k.KI_IZN = a("3.00"); k.KI_IDB = a("0.30"); });
    kif(2, 1, [](KIFPED& k) { k.KI_DAD = d(10, 3, 2010); k.KI_KUP = 11; k.KI_IZN = a("1.00"); k.KI_IDB = a("0.10"); });
    kif(2, 2, [](KIFPED& k) { k.KI_DAD = d(1, 4, 2010); k.KI_KUP = 11; k.KI_IZN = a("2.00"); });
    std::vector<int> reds, ordinals;
    std::vector<std::string> dob, pob;
    KifPrintResult r = printKifRows(st, march(), [&](const KifPrintRow& row) {
        reds.push_back(row.rec.KI_RED);
        ordinals.push_back(row.ordinal);
        dob.push_back(row.W1_DOB.str());
        pob.push_back(row.U3_POB.str());
        return true;
    });
    EXPECT_EQ(reds, (std::vector<int>{1, 3}));
    EXPECT_EQ(ordinals, (std::vector<int>{41, 42}));
    EXPECT_EQ(dob[0], "Kupac Mostar");
    EXPECT_EQ(pob[0], "123456789012345");
    EXPECT_EQ(r.totals.IZN, a("4.00"));
    EXPECT_EQ(r.totals.IDB, a("0.40"));
}

TEST_F(BookPrintouts, HeadersAndNumbering) {
    PrintoutSettings s = march();
    BookHeader kifH = bookHeader(st, BookPrintout::KIF, s);
    // The cut is counted in characters of the record's code page, where ć takes one byte.
    EXPECT_EQ(kifH.companyName.str(), *toCp1250("Drugo preduzeće d.o.o. sa")) << "25 characters";
    EXPECT_EQ(kifH.idValue.str(), "4200000000002XY") << "15 characters in the KIF book";
    EXPECT_STREQ(kifH.idLabel, "Poreski broj:");
    EXPECT_STREQ(kifH.title, "Knjiga izlaznih faktura");
    EXPECT_STREQ(kifH.tag, "");
    EXPECT_EQ(kifH.processingDate, d(1, 4, 2010));

    BookHeader kufH = bookHeader(st, BookPrintout::KUF, s);
    EXPECT_STREQ(kufH.idLabel, "Ident-broj:");
    // The whole KUF book takes another number of the company than the domestic and import books
    // do, and prints all 25 characters of it.
    EXPECT_EQ(kufH.idValue.str(), "1234567890123456789012345");
    EXPECT_STREQ(kufH.tag, "Svi podaci");
    EXPECT_STREQ(kufH.periodText, "Kupovine za priod od:");
    EXPECT_EQ(bookHeader(st, BookPrintout::KUFImport, s).idValue.str(), "4200000000002XYZ");
    EXPECT_STREQ(bookHeader(st, BookPrintout::KUFImport, s).tag, "Uvoz ukupno");
    EXPECT_STREQ(bookHeader(st, BookPrintout::KUFDomestic, s).tag, "Domaća roba");

    s.period.company = 55;
    EXPECT_TRUE(bookHeader(st, BookPrintout::KUF, s).companyName.empty()) << "missing company: empty fields";

    // Arguments count from 0, so the third page is 7 + 2 = 9.
    EXPECT_EQ(s.pageNumber(0), 7) << "the first page prints the number entered";
    EXPECT_EQ(s.pageNumber(2), 9);
    EXPECT_EQ(s.ordinal(0), 41);

    // The selection lives in the global G1, which the fixture resets before and after each test.
    // The values differ from those of march(), so they can only have come from there.
    G1.W1_PRE = 2;
    G1.W1_ODBRI = 120;
    G1.W1_BRSTR = 15;
    PrintoutSettings g = PrintoutSettings::fromSelection();
    EXPECT_EQ(g.firstOrdinal, 120);
    EXPECT_EQ(g.firstPage, 15);
    EXPECT_EQ(g.period.company, 2);
    EXPECT_EQ(g.processingDate, Date::today());
}

} // namespace
} // namespace tolvera
