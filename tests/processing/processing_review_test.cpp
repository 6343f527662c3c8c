// The processing lists, their totals and the printed books, worked out by
// hand from books in which no two amounts are alike (review_books.h: field f
// of a record with tag p holds 2^f * p cents), so that a total made of the
// wrong field, of one record too many or too few, or of the wrong date shows.
//
// KIF fields: IZN 2^0, IZP 2^1, IZI 2^2, OSP 2^3, OSN 2^4, IPO 2^5, IPN 2^6,
// IPD 2^7, IFB 2^8, IRS 2^9, IDB 2^10. KUF fields: INP 2^0, IZN 2^1, IZP 2^2,
// IUP 2^3, UPO 2^4, UPN 2^5, then ICA 2^9, PRZ1 2^10, ZAT 2^11, OST 2^12,
// AKC 2^13, PRV 2^14.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "processing/book_printouts.h"
#include "processing/kif_processing.h"
#include "processing/kuf_processing.h"
#include "processing/review_books.h"

namespace tolvera {
namespace {

using test::cp;
using test::d;

class ProcessingReview : public test::ReviewBooks {
protected:
    Period march() const { return {kCompany, d(1, 3, 2010), d(31, 3, 2010)}; }
    PrintoutSettings printMarch() const {
        PrintoutSettings s;
        s.period = march();
        s.firstOrdinal = 41;
        s.firstPage = 7;
        s.processingDate = d(2, 4, 2010);
        return s;
    }
};

// KIF by invoice date, in the order of date and ordinal: K1 (01.03., ordinal
// 5, tag 1), K2 (15.03., 2, tag 3), K7 (15.03., 8, tag 17), K3 (31.03., 9,
// tag 5). Tags add up to 26, so each total is 26 * its field's power of two.
constexpr std::int64_t kKifTotals[11] = {26, 52, 104, 208, 416, 832, 1664, 3328, 6656, 13312, 26624};

TEST_F(ProcessingReview, KifListAndItsElevenTotals) {
    std::vector<int> reds;
    ListWalk w = forEachKifListed(st, march(), [&](const KIFPED& r) {
        reds.push_back(r.KI_RED);
        return true;
    });
    EXPECT_FALSE(w.readFailed);
    EXPECT_EQ(reds, (std::vector<int>{5, 2, 8, 9}));

    KifTotalsResult t = kifTotals(st, march());
    ASSERT_TRUE(t.ok()) << t.refusal;
    EXPECT_EQ(t.rows, 4);
    const KifTotals& k = t.totals;
    const std::int64_t got[11] = {k.W1_IZN.cents(), k.W1_IZP.cents(), k.W1_IZI.cents(), k.W1_OSP.cents(),
                                  k.W1_OSN.cents(), k.W1_IPO.cents(), k.W1_IPN.cents(), k.W1_IPD.cents(),
                                  k.W1_IFB.cents(), k.W1_IRS.cents(), k.W1_IDB.cents()};
    const char* names[11] = {"IZN", "IZP", "IZI", "OSP", "OSN", "IPO", "IPN", "IPD", "IFB", "IRS", "IDB"};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(got[i], kKifTotals[i]) << names[i];
}

// KUF by processing date, in the order of that date and ordinal. In March
// were processed U4 (01.03., import, tag 7), U1 (05.03., kind 1, 1), U5
// (12.03., kind 3, 11), U7 (15.03., kind 1, 17), U9 (15.03., import, 23), U10
// (20.03., kind 1, 29), U3 (31.03., kind 1, 5). Each total is the sum of the
// tags times its field's power of two (INP 1, IZN 2, IZP 4, IUP 8, UPO 16,
// UPN 32).
struct KufListCase {
    KufList list;
    std::vector<int> reds;
    std::int64_t tags; // INP, IZN, IZP, IUP, UPO, UPN = tags * 1, 2, 4, 8, 16, 32
};

TEST_F(ProcessingReview, KufListsAndZbir) {
    const KufListCase cases[] = {
        {KufList::All, {4, 1, 5, 7, 9, 10, 3}, 7 + 1 + 11 + 17 + 23 + 29 + 5}, // 93
        {KufList::Domestic, {1, 7, 10, 3}, 1 + 17 + 29 + 5},                   // 52
        {KufList::Import, {4, 9}, 7 + 23},                                     // 30
    };
    for (const KufListCase& c : cases) {
        SCOPED_TRACE(procedureName(c.list));
        std::vector<int> reds;
        ListWalk w = forEachKufListed(st, march(), c.list, [&](const KUFPED& r) {
            reds.push_back(r.KU_RED);
            return true;
        });
        EXPECT_FALSE(w.readFailed);
        EXPECT_EQ(reds, c.reds);
        for (int press = 0; press < 2; ++press) {
            KufTotalsResult t = zbir(st, march(), c.list);
            ASSERT_TRUE(t.ok()) << t.refusal;
            EXPECT_EQ(t.rows, static_cast<std::int64_t>(c.reds.size()));
            EXPECT_EQ(t.totals.W1_INP.cents(), c.tags * 1);
            EXPECT_EQ(t.totals.W1_IZN.cents(), c.tags * 2);
            EXPECT_EQ(t.totals.W1_IZP.cents(), c.tags * 4);
            EXPECT_EQ(t.totals.W1_IUP.cents(), c.tags * 8);
            EXPECT_EQ(t.totals.W1_UPO.cents(), c.tags * 16);
            EXPECT_EQ(t.totals.W1_UPN.cents(), c.tags * 32);
        }
    }
}

TEST_F(ProcessingReview, KifBookRowsAndTotalsBand) {
    struct Row {
        int red, ordinal;
        std::string dob, pob;
    };
    std::vector<Row> rows;
    KifPrintResult r = printKifRows(st, printMarch(), [&](const KifPrintRow& p) {
        rows.push_back({p.rec.KI_RED, p.ordinal, p.W1_DOB.str(), p.U3_POB.str()});
        return true;
    });
    ASSERT_TRUE(r.ok()) << r.refusal;
    ASSERT_EQ(rows.size(), 4u);
    const Row want[] = {
        {5, 41, "Kupac A Mostar", "POB-100"},
        {2, 42, "Kupac B Tuzla", "POB-200"},
        {8, 43, "Kupac A Mostar", "POB-100"},
        {9, 44, "", ""}, // buyer 300 does not exist
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].red, want[i].red) << i;
        EXPECT_EQ(rows[i].ordinal, want[i].ordinal) << i;
        EXPECT_EQ(rows[i].dob, want[i].dob) << i;
        EXPECT_EQ(rows[i].pob, want[i].pob) << i;
    }
    const KifSums& t = r.totals;
    const std::int64_t got[11] = {t.IZN.cents(), t.IZP.cents(), t.IZI.cents(), t.OSP.cents(),
                                  t.OSN.cents(), t.IPO.cents(), t.IPN.cents(), t.IPD.cents(),
                                  t.IFB.cents(), t.IRS.cents(), t.IDB.cents()};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(got[i], kKifTotals[i]) << "column " << 6 + i;
}

struct KufBookCase {
    BookPrintout book;
    std::vector<int> reds;
    std::int64_t tags;              // the totals band: tags * 1, 2, 4, 8, 16, 32
    std::vector<std::int64_t> ukp;  // L1:W1_UKP of each row
};

// The whole book by processing date as the list; the domestic and import
// books by date of receipt, in invoice-date order. Received in March: U1
// (invoice 10.02., kind 1, tag 1), U2 (25.02., import, 3), U5 (12.03., kind
// 3, 11), U9 (15.03., import, 23), U10 (15.03., kind 1, 29), U4 (31.03.,
// import, 7). A row's import costs are its tag * (2^9 + ... + 2^14) = tag *
// 32256.
TEST_F(ProcessingReview, KufBooksRowsTotalsBandAndImportCosts) {
    const KufBookCase cases[] = {
        {BookPrintout::KUF, {4, 1, 5, 7, 9, 10, 3}, 93, {0, 0, 0, 0, 0, 0, 0}},
        {BookPrintout::KUFDomestic, {1, 10}, 1 + 29, {0, 0}},
        {BookPrintout::KUFImport, {2, 9, 4}, 3 + 23 + 7, {3 * 32256, 23 * 32256, 7 * 32256}},
    };
    for (const KufBookCase& c : cases) {
        SCOPED_TRACE(procedureName(c.book));
        std::vector<int> reds, ordinals;
        std::vector<std::int64_t> ukp;
        std::vector<std::string> dob;
        KufPrintResult r = printKufRows(st, c.book, printMarch(), [&](const KufPrintRow& p) {
            reds.push_back(p.rec.KU_RED);
            ordinals.push_back(p.ordinal);
            ukp.push_back(p.W1_UKP.cents());
            dob.push_back(p.W1_DOB.str());
            return true;
        });
        ASSERT_TRUE(r.ok()) << r.refusal;
        EXPECT_EQ(reds, c.reds);
        EXPECT_EQ(r.rows, static_cast<std::int64_t>(c.reds.size()));
        for (std::size_t i = 0; i < ordinals.size(); ++i) EXPECT_EQ(ordinals[i], 41 + static_cast<int>(i));
        EXPECT_EQ(ukp, c.ukp);
        for (std::size_t i = 0; i < reds.size(); ++i)
            EXPECT_EQ(dob[i], reds[i] == 4 ? "" : cp("Dobavljač C Zenica")) << "ordinal " << reds[i];
        EXPECT_EQ(r.totals.INP.cents(), c.tags * 1);
        EXPECT_EQ(r.totals.IZN.cents(), c.tags * 2);
        EXPECT_EQ(r.totals.IZP.cents(), c.tags * 4);
        EXPECT_EQ(r.totals.IUP.cents(), c.tags * 8);
        EXPECT_EQ(r.totals.UPO.cents(), c.tags * 16);
        EXPECT_EQ(r.totals.UPN.cents(), c.tags * 32);
        EXPECT_EQ(r.printsImportCosts, c.book == BookPrintout::KUFImport);
        if (c.book == BookPrintout::KUFImport) {
            // tags 33 times each cost's power of two
            EXPECT_EQ(r.costs.ICA.cents(), 16896);
            EXPECT_EQ(r.costs.PRZ1.cents(), 33792);
            EXPECT_EQ(r.costs.ZAT.cents(), 67584);
            EXPECT_EQ(r.costs.OST.cents(), 135168);
            EXPECT_EQ(r.costs.AKC.cents(), 270336);
            EXPECT_EQ(r.costs.PRV.cents(), 540672);
            EXPECT_EQ(r.costs.total().cents(), 1064448);
        }
    }
}

TEST_F(ProcessingReview, PageHeadersAndNumbering) {
    struct Row {
        BookPrintout book;
        const char *idLabel, *idValue, *title, *periodText, *tag;
    } rows[] = {
        {BookPrintout::KIF, "Poreski broj:", "4209876543210XY", "Knjiga izlaznih faktura", "Prodaje za priod od:", ""},
        {BookPrintout::KUF, "Ident-broj:", "MB-7-0001", "Knjiga ulaznih faktura", "Kupovine za priod od:",
         "Svi podaci"},
        {BookPrintout::KUFDomestic, "Poreski broj:", "4209876543210XYZ", "Knjiga ulaznih faktura",
         "Kupovine za priod od:", "Domaća roba"},
        {BookPrintout::KUFImport, "Poreski broj:", "4209876543210XYZ", "Knjiga ulaznih faktura",
         "Kupovine za priod od:", "Uvoz ukupno"},
    };
    const PrintoutSettings s = printMarch();
    for (const Row& r : rows) {
        SCOPED_TRACE(procedureName(r.book));
        BookHeader h = bookHeader(st, r.book, s);
        EXPECT_EQ(h.companyName.str(), "Revizija d.o.o.");
        EXPECT_EQ(h.companyPlace.str(), "Sarajevo");
        EXPECT_STREQ(h.idLabel, r.idLabel);
        EXPECT_EQ(h.idValue.str(), r.idValue);
        EXPECT_STREQ(h.title, r.title);
        EXPECT_STREQ(h.periodText, r.periodText);
        EXPECT_STREQ(h.tag, r.tag);
        EXPECT_EQ(h.from, d(1, 3, 2010));
        EXPECT_EQ(h.to, d(31, 3, 2010));
        EXPECT_EQ(h.processingDate, d(2, 4, 2010));
    }
    EXPECT_EQ(s.ordinal(0), 41);
    EXPECT_EQ(s.ordinal(5), 46);
    EXPECT_EQ(s.pageNumber(0), 7);
    EXPECT_EQ(s.pageNumber(2), 9);
}

} // namespace
} // namespace tolvera
