// The two book browses: every company's records in four orders with their
// locators, the columns as the book shows them, the buttons, and the menu
// items that open them.
#include <QAction>
#include <QMenuBar>
#include <QTabWidget>

#include "shell/windows/mnemonics.h"
#include "books/windows/BrowseKIFPED.h"
#include "books/windows/BrowseKUFPED.h"
#include "books/windows/books_windows_fixture.h"

namespace tolvera::test {
namespace {

using kit::BrowseWindow;

// Seeds invoice records, opens a browse on a new station and reads back what its grid, tabs,
// buttons and locators show. Records go in before the window opens, so the first listing already
// holds them. The heading lists fix the column numbers that the cell checks use afterwards. The
// menu test adds no records and works from the main frame, looking for the browse among the open
// windows.
class BookBrowses : public BooksWindowTest {
protected:
    // Three companies' invoices, entered out of order.
    void addKifBook() {
        // Field order: company, sequence number, unit, buyer, invoice number, amount. The two rows
        // with buyer 40 are there to test how equal keys are ordered.
        struct Row { int pre, red, raj, kup; const char* brj; const char* izn; };
        // The list type is spelled out because nested braces alone give a range-for no type to
        // deduce.
        for (Row r : std::initializer_list<Row>{{2, 1, 3, 40, "9", "1234.56"}, {1, 2, 0, 12, "10", "-5.00"},
                                                {3, 1, 1, 7, "2", "0.00"}, {1, 1, 2, 40, "117", "100000.00"}})
            addKif(r.pre, r.red, [&](KIFPED& k) {
                k.KI_RAJ = r.raj, k.KI_KUP = r.kup, k.KI_BRJ = std::string_view(r.brj), k.KI_IZN = dec(r.izn);
                k.KI_DAD = dmy("15.03.2012"), k.KI_TPF = 1;
            });
    }
    // Tab texts from left to right, so a position in the result is the index that setTab takes.
    static QStringList captions(QTabWidget* t) {
        QStringList out;
        for (int i = 0; i < t->count(); ++i) out << t->tabText(i);
        return out;
    }
};

TEST_F(BookBrowses, KifListsEveryCompanyInFourOrdersWithTheColumnsOfTheBook) {
    addKifBook();
    auto* b = openOnNewStation<BrowseKIFPED>();
    EXPECT_EQ(b->windowTitle(), "Knjiga izlaznih faktura - PDV");
    // Positions here are the column numbers used below: 0 company, 2 sequence number, 4 invoice
    // number, 9 buyer, 10 amount.
    EXPECT_EQ(headings(b), QStringList({"Pred.", "RJ", "Redni broj", "Tip fakt.", "Broj računa", "VPR", "Datum računa",
                                        "JCI_obrazac", "Datum JCI obrasca", "Kupac", "Izn.fakt.sa por.",
                                        "Izn.int.fakt.u vanposlovne svrhe", "Iznfakt.za izv. isporuke",
                                        "Izn.fakt.za ost.isp.oslob. plaćanja PDV",
                                        "Osn.za obračun PDV kupcima-poreskim obveznicima", "Iznos PDV za isp.por.obv.",
                                        "Osn.za obr.PDV kup.koji nisu PDV obv.", "Izn.PDV kup.koji nisu PDV obv.",
                                        "Izn.PDV kup.koji nisu PDV obv.FBiH", "Izn.PDV kup.koji nisu PDV obv.RS",
                                        "IznPDV kupkoji nisu PDV obv.distrikt Brčko"}));
    EXPECT_EQ(captions(b->tabs()), QStringList({"Preduzeće", "Kupac", "Broj fakture", "Radna jedinica"}));
    // By company and sequence number: the companies together.
    EXPECT_EQ(column(b, 0), QStringList({"1", "1", "2", "3"}));
    // Together with column 0 this reads 1/1, 1/2, 2/1, 3/1, although 2/1 was entered first and 1/1
    // last.
    EXPECT_EQ(column(b, 2), QStringList({"1", "2", "1", "1"}));
    // Amounts follow their records into the new order. Thousands take a comma, decimals a point,
    // and zero is written out as 0.00.
    EXPECT_EQ(column(b, 10), QStringList({"100,000.00", "-5.00", "1,234.56", "0.00"}));
    EXPECT_EQ(cell(b, 0, 6), "15.03.2012");
    EXPECT_EQ(cell(b, 0, 4), "117");
    // Each tab sorts by its key; equal keys keep the order of the file.
    struct { int tab, col; QStringList values; } orders[] = {
        {1, 9, {"7", "12", "40", "40"}}, {2, 4, {"10", "117", "2", "9"}}, {3, 1, {"0", "1", "2", "3"}}, {0, 0, {"1", "1", "2", "3"}}};
    // Invoice numbers compare as text, hence 10, 117, 2, 9. The last entry goes back to tab 0 to
    // show that the first order returns after the others.
    for (const auto& o : orders) {
        b->setTab(o.tab);
        settle();
        EXPECT_EQ(column(b, o.col), o.values) << o.tab;
    }
    // Buyers run 7, 12, 40, 40, which belong to companies 3, 1, 2, 1. For the tie on 40, company 2
    // comes before company 1 because its record was entered earlier; a tie broken by company would
    // swap them.
    b->setTab(1);
    EXPECT_EQ(column(b, 0), QStringList({"3", "1", "2", "1"}));

    EXPECT_EQ(kit::declaredCaption(b->viewButton()), "Vidi");
    EXPECT_EQ(kit::declaredCaption(b->insertButton()), "Upis");
    EXPECT_EQ(kit::declaredCaption(b->changeButton()), "Promjena");
    EXPECT_EQ(kit::declaredCaption(b->deleteButton()), "Brisanje");
    EXPECT_EQ(kit::declaredCaption(b->closeButton()), "Zatvori");
    // This browse has no select button at all, while the KUF browse has one that it hides until a
    // selection is requested.
    EXPECT_EQ(b->selectButton(), nullptr);
    EXPECT_EQ(kit::declaredCaption(b->startButton(0)), "Upis");
    EXPECT_EQ(kit::declaredCaption(b->startButton(1)), "Obrada");
    // Live once the period queries are there.
    EXPECT_EQ(b->startButton(1)->isEnabled(), kit::windowRegistered("UpitKIFPED"));
}

TEST_F(BookBrowses, LocatorsTakeWhatTheirTabsKeyHolds) {
    addKifBook();
    auto* b = openOnNewStation<BrowseKIFPED>();
    // The invoice number by digits only, at most eight.
    b->setTab(2);
    QLineEdit* number = b->locatorEntry(2);
    ASSERT_NE(number, nullptr);
    // Dropping the letters and the dash leaves 117890123, nine digits, and the limit of eight cuts
    // the final 3.
    QTest::keyClicks(number, "A1-17x890123");
    EXPECT_EQ(number->text(), "11789012");
    // A locator goes to the first key not below the typed text. In the order 10, 117, 2, 9, typing
    // 3 passes 2 and stops at 9, and typing 1 stops at 10 before reaching 117.
    for (auto [typed, at] : {std::pair{"117", "117"}, {"3", "9"}, {"11", "117"}, {"1", "10"}}) {
        b->locate(typed);
        EXPECT_EQ(current(b, 4), at) << typed;
    }
    b->setTab(1);
    // No buyer 13 exists between 12 and 40, so the cursor moves on to the next higher one instead
    // of back to 12.
    b->locate("13");
    EXPECT_EQ(current(b, 9), "40");
    b->setTab(0);
    b->locate("2");
    EXPECT_EQ(current(b, 0), "2");
    // The widths 2, 6 and 3 match the limits that the KIF form sets on its company, buyer and unit
    // fields.
    EXPECT_EQ(b->locatorEntry(0)->maxLength(), 2);
    EXPECT_EQ(b->locatorEntry(1)->maxLength(), 6);
    EXPECT_EQ(b->locatorEntry(3)->maxLength(), 3);

    // The KUF invoice number takes any text up to 20, in any case.
    for (const char* brj : {"r-10/2012", "R-9/2012", "UF 1"})
        addKuf(1, static_cast<std::int32_t>(std::strlen(brj)), [&](KUFPED& k) { k.KU_BRJ = std::string_view(brj); });
    auto* u = openOnNewStation<BrowseKUFPED>();
    u->setTab(2);
    QLineEdit* text = u->locatorEntry(2);
    // The invoice number, the space and the letters a to k make 8 + 1 + 11 = 20 characters, so XYZ
    // is cut.
    QTest::keyClicks(text, "R-9/2012 abcdefghijkXYZ");
    EXPECT_EQ(text->text(), "R-9/2012 abcdefghijk");
    // A lower-case entry finds an upper-case number. If case counted, r-9 would sort after
    // R-9/2012 and miss it.
    u->locate("r-9");
    EXPECT_EQ(current(u, 4), "R-9/2012");
    u->locate("uf");
    EXPECT_EQ(current(u, 4), "UF 1");
}

TEST_F(BookBrowses, KufListsItsColumnsAndSelectsOnlyWhenAskedTo) {
    addKuf(2, 7, [](KUFPED& k) {
        k.KU_TPF = 4, k.KU_VRS = 2, k.KU_BRJ = std::string_view("UF-7"), k.KU_DAD = dmy("01.03.2012");
        // Each date is different, so a column bound to the wrong date field shows up in the check
        // of column 8.
        k.KU_DAO = dmy("02.03.2012"), k.KU_DAP = dmy("03.03.2012"), k.KU_JCI = std::string_view("C-9");
        k.KU_DOB = 5, k.KU_INP = dec("1000"), k.KU_IZN = dec("1170"), k.KU_IUP = dec("170"), k.KU_PRV = dec("-3.1");
    });
    auto* b = openOnNewStation<BrowseKUFPED>();
    EXPECT_EQ(b->windowTitle(), "Podaci KUF-PDV");
    EXPECT_EQ(headings(b), QStringList({"Pred.", "RJ", "Redni broj", "TPF", "Broj fakture", "VS", "VPR", "Datum dok.",
                                        "Datum obrade", "Datum prijema fakture", "JCI_obrazac", "Datum JCI obrasca",
                                        "Dobav.", "Iznos fakture bez poreza", "Izn.fakt.sa porezom", "Izn.pauš.naknade",
                                        "Uk.iznos ulaznog por.", "Ul.por.koji se može odbiti",
                                        "Ul.por.koji se ne može odbiti", "Iznos PDV kupcima koji nisu PDV obveznici FBiH",
                                        "Iznos PDV kupcima koji nisu PDV obveznici RS",
                                        "Iznos PDV kupcima koji nisu PDV obveznici distrikt Brčko", "Iznos carine",
                                        "Iznos prevoza", "Iznos zav. troš.", "Iznos ostalih tro.", "Iznos akcize",
                                        "Iznos prelevmana"}));
    EXPECT_EQ(captions(b->tabs()), QStringList({"Preduzeće", "Dobavljač", "Broj fakture dobavljača", "Radna jedinica"}));
    EXPECT_EQ(cell(b, 0, 8), "02.03.2012");
    EXPECT_EQ(cell(b, 0, 13), "1,000.00");
    // Column 27 is the last one; -3.1 is padded to two decimals.
    EXPECT_EQ(cell(b, 0, 27), "-3.10");
    EXPECT_EQ(kit::declaredCaption(b->startButton(0)), "Unos");
    EXPECT_EQ(b->startButton(1)->isEnabled(), kit::windowRegistered("UpitKUFPED"));
    EXPECT_FALSE(b->selectButton()->isVisible());
    EXPECT_EQ(b->selectButton()->text(), "&Select");

    // The window reports its result through this pointer, so the variable starts at None and is
    // read after the click has settled.
    Response got = Response::None;
    auto* s = openOnNewStation<BrowseKUFPED>(Request::Select, &got);
    EXPECT_TRUE(s->selectButton()->isVisible());
    s->selectButton()->click();
    settle();
    EXPECT_EQ(got, Response::Completed);
}

TEST_F(BookBrowses, TheTransactionsMenuOpensBothBooks) {
    QMenu* menu = nullptr;
    for (QAction* m : frame->menuBar()->actions())
        if (m->text() == "Transakcije") menu = m->menu();
    ASSERT_NE(menu, nullptr);
    for (const char* name : {"BrowseKUFPED", "BrowseKIFPED"}) {
        // The menu item's object name is the same text as the window's procedure name, which lets
        // one string find the item and then the window it opened.
        QAction* a = menu->findChild<QAction*>(name);
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
        settle();
        // Nothing is closed between the two passes, so the check searches the open windows for a
        // match and doesn't expect just one.
        bool open = false;
        for (kit::KitWindow* w : kit::KitWindow::openWindows()) open = open || w->procedure() == name;
        EXPECT_TRUE(open) << name;
    }
}

} // namespace
} // namespace tolvera::test
