// The partner list: its seven orders and their locators, its columns, the
// menu item, and "Valute" beside it.
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>

#include "shell/windows/mnemonics.h"
#include "masterdata/windows/BrowseKOMITS.h"
#include "masterdata/windows/BrowsePKOMIT.h"
#include "masterdata/windows/UpdatePKOMIT.h"
#include "masterdata/windows/partners_fixture.h"

namespace tolvera::test {
namespace {

using namespace kit;

constexpr int kCodeColumn = 3;

// Names and towns that start with the Bosnian letters, so that each order
// differs from the others.
const Partner kPartners[] = {
    {10, 3, 2, 7, "Čelik d.o.o.", "Zenica", "1610000000000010"},
    {20, 1, 1, 5, "Ćevabdžinica Željo", "Sarajevo", "1990000000000020"},
    {30, 2, 4, 7, "Cvjećara Ruža", "Šamac", "1540000000000030"},
    {40, 1, 3, 2, "Đurđevak d.d.", "Žepče", "1320000000000040"},
    {50, 4, 2, 9, "Šipad Export", "Čapljina", "1010000000000050"},
    {60, 2, 1, 1, "Dženita trgovina", "Bihać", "3380000000000060"},
    {70, 3, 4, 5, "Zora Brčko", "Brčko", "1020000000000070"},
    {80, 1, 2, 3, "Sarajevo osiguranje", "Tuzla", "1410000000000080"},
};

class PartnerList : public PartnersTest {
protected:
    void addAll() {
        for (const Partner& p : kPartners) add(p);
    }
    static QStringList codes(std::initializer_list<int> c) {
        QStringList out;
        for (int x : c) out << QString::number(x);
        return out;
    }
};

struct TabCase {
    int tab;
    const char* caption;
    QStringList order;   // partner codes in the tab's order (equal keys in the order added)
    const char* typed;   // into the tab's locator
    const char* found;   // the partner highlighted then
};

TEST_F(PartnerList, EachTabSortsByItsKeyAndItsLocatorFindsTheFirstAtOrAfter) {
    addAll();
    const TabCase cases[] = {
        {0, "&Šifra", codes({10, 20, 30, 40, 50, 60, 70, 80}), "35", "40"},
        {1, "&Opština", codes({60, 40, 80, 20, 70, 10, 30, 50}), "6", "10"},
        // C, Č, Ć, D (Dž), Đ, S, Š, Z.
        {2, "&Naziv", codes({30, 10, 20, 60, 40, 80, 50, 70}), "ć", "20"},
        {3, "&Sjedište", codes({60, 70, 50, 20, 30, 80, 10, 40}), "š", "30"},
        {4, "&Žiro račun", codes({50, 70, 40, 80, 30, 10, 20, 60}), "14", "80"},
        {5, "Država", codes({20, 40, 80, 30, 60, 10, 70, 50}), "2", "30"},
        {6, "Regija", codes({20, 60, 10, 50, 80, 40, 30, 70}), "3", "40"},
    };
    auto* b = openOnNewStation<BrowsePKOMIT>();
    ASSERT_EQ(b->tabs()->count(), 7);
    // The first tab's order before any tab is chosen.
    EXPECT_EQ(column(b, kCodeColumn), cases[0].order);
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(b->tabs()->tabText(c.tab), c.caption);
        b->tabs()->setCurrentIndex(c.tab);
        settle();
        EXPECT_EQ(column(b, kCodeColumn), c.order);
        QLineEdit* loc = b->locatorEntry(c.tab);
        ASSERT_NE(loc, nullptr);
        loc->setFocus();
        loc->setText(QString::fromUtf8(c.typed));
        loc->setModified(true);
        QTest::keyClick(loc, Qt::Key_Return);
        settle();
        EXPECT_EQ(current(b, kCodeColumn), c.found);
    }
}

TEST_F(PartnerList, NameLocatorKeepsTheBosnianLetterOrderAndEndsOnTheLastPartner) {
    addAll();
    auto* b = openOnNewStation<BrowsePKOMIT>();
    b->setTab(2);
    settle();
    const std::pair<const char*, const char*> jumps[] = {
        {"c", "30"},  {"č", "10"},  {"Ć", "20"},   {"d", "60"},  {"dž", "60"}, {"dz", "60"},
        {"đ", "40"},  {"s", "80"},  {"sz", "50"},  {"š", "50"},  {"t", "70"},  {"ž", "70"},
    };
    for (const auto& [typed, code] : jumps) {
        SCOPED_TRACE(typed);
        b->locate(QString::fromUtf8(typed));
        EXPECT_EQ(current(b, kCodeColumn), code);
    }
}

// Typed into the list, a name goes on in the tab's locator entry: the
// cursor moves there with the first letter, and Enter locates the name.
TEST_F(PartnerList, TypingInTheListStartsTheLocatorsValue) {
    addAll();
    auto* b = openOnNewStation<BrowsePKOMIT>();
    b->setTab(2);
    settle();
    QLineEdit* loc = b->locatorEntry(2);
    ASSERT_NE(loc, nullptr);
    loc->setText("old");
    b->list()->setFocus();
    settle();
    // The letters as the keyboard sends them (QTest types ASCII only).
    for (QChar c : QString::fromUtf8("Đu")) {
        QWidget* at = b->focusWidget();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(at, &press);
        settle();
    }
    EXPECT_EQ(b->focusWidget(), loc);
    EXPECT_EQ(loc->text(), QString::fromUtf8("Đu")) << "a new value, not added to the one before";
    key(b, Qt::Key_Return);
    EXPECT_EQ(current(b, kCodeColumn), "40");
}

TEST_F(PartnerList, ColumnsInOrderAndLongTextsShowTheirStart) {
    auto& f = data().PKO;
    f.open();
    f.clear();
    f.U3_SPA = 7;
    f.U3_NPA = *toCp1250("Žitoprerada d.d. Bihać");
    f.U3_MBR = "4200000000001234567890123";   // 25
    f.U3_POB = "200000000012345";             // 15
    f.U3_TEL = std::string(30, '3') + " / " + std::string(40, '6');
    f.U3_VEB = "https://www.zitoprerada-bihac.example.ba/";
    f.U3_EMA = "racunovodstvo.bihac@zitoprerada.example.ba";
    std::string units;
    for (int i = 1; i <= 40; ++i) units += "Jedinica " + std::to_string(i) + (i < 40 ? "\r\n" : "");
    f.U3_ORG = units;
    f.U3_OBV = 1;
    f.U3_PPO = 3;
    ASSERT_TRUE(f.insert());
    f.close();

    auto* b = openOnNewStation<BrowsePKOMIT>();
    EXPECT_EQ(b->windowTitle(), "Komitenti");
    EXPECT_EQ(headings(b), QStringList({"Država", "Regija", "Opština", "Šifra", "Naziv partnera", "Banka", "Sjedište",
                                        "Adresa", "Žiro račun", "Institucija registracije", "Broj pod kojim je reg.",
                                        "Identifikacioni broj", "Poreski broj", "Orgnizacione jedinice", "Telefon",
                                        "Veb stranica", "E-mail", "Obveznik PDV", "Poresko područje"}));
    EXPECT_EQ(cell(b, 0, 4), "Žitoprerada d.d. Bihać");
    EXPECT_EQ(cell(b, 0, 11), "42000000000012345678");
    EXPECT_EQ(cell(b, 0, 12), "2000000000");
    // The first 255 characters of the units, their line breaks shown as blanks.
    QString shown = QString::fromStdString(units.substr(0, 255)).simplified();
    EXPECT_EQ(cell(b, 0, 13), shown);
    EXPECT_EQ(cell(b, 0, 14), QString(25, '3'));
    EXPECT_EQ(cell(b, 0, 15), "https://www.zitoprerada-b");
    EXPECT_EQ(cell(b, 0, 16), "racunovodstvo.bihac@zitop");
    EXPECT_EQ(cell(b, 0, 17), "1");
    EXPECT_EQ(cell(b, 0, 18), "3");
}

TEST_F(PartnerList, ButtonsAndTheSelectionListOfAPartnerLookup) {
    addAll();
    auto* own = openOnNewStation<BrowsePKOMIT>();
    EXPECT_EQ(own->insertButton()->text(), "&Upis");
    EXPECT_EQ(own->changeButton()->text(), "&Promjena");
    EXPECT_EQ(own->deleteButton()->text(), "&Brisanje");
    EXPECT_EQ(own->closeButton()->text(), "&Zatvori");
    ASSERT_NE(own->startButton(0), nullptr);
    EXPECT_EQ(kit::declaredCaption(own->startButton(0)), "Valute");
    EXPECT_EQ(own->viewButton(), nullptr);
    ASSERT_NE(own->selectButton(), nullptr);
    EXPECT_EQ(own->selectButton()->text(), "&Izbor");
    EXPECT_FALSE(own->selectButton()->isVisible());
    // Insert, change and delete run the partner form.
    own->insertButton()->click();
    settle();
    ASSERT_NE(childOf<UpdatePKOMIT>(own), nullptr);
    childOf(own)->cancelButton()->click();
    settle();

    // As a selection list it starts at the code in the buffer and returns
    // the pick in its caller's buffer.
    auto t = newThread();
    auto* sel = new BrowsePKOMIT(t);
    t->station->PKO.clear();
    t->station->PKO.U3_SPA = 45;
    sel->startAtBuffer();
    t->station->request = Request::Select;
    Response got = Response::None;
    sel->open([&](Response r) { got = r; });
    settle();
    EXPECT_TRUE(sel->selectButton()->isVisible());
    EXPECT_EQ(current(sel, kCodeColumn), "50");
    sel->list()->setFocus();
    key(sel->list(), Qt::Key_Down);
    sel->selectButton()->click();
    settle();
    EXPECT_EQ(got, Response::Completed);
    EXPECT_EQ(t->station->PKO.U3_SPA, 60);
    EXPECT_EQ(t->station->PKO.U3_NPA.utf8(), "Dženita trgovina");

    // The forms of the books find it by its name.
    KitWindow* named = windowNamed("BrowsePKOMIT")(newThread());
    ASSERT_NE(dynamic_cast<BrowsePKOMIT*>(named), nullptr);
    delete named;
}

TEST_F(PartnerList, ValuteOpensAllPaymentTermsWithoutBlockingThePartnerList) {
    addAll();
    addTerms(70, 30, 45, 1250);
    addTerms(20, 15, 0, 0);
    addTerms(40, 60, 60, -325);
    auto* b = openOnNewStation<BrowsePKOMIT>();
    b->list()->setFocus();
    key(b->list(), Qt::Key_End); // any partner highlighted: all terms show
    EXPECT_EQ(current(b, kCodeColumn), "80");
    // Another window adds a partner meanwhile: the list shows it afterwards.
    add({90, 1, 1, 1, "Ada", "Mostar", ""});
    b->startButton(0)->click();
    settle();
    auto terms = windowsOf<BrowseKOMITS>();
    ASSERT_EQ(terms.size(), 1u);
    BrowseKOMITS* k = terms[0];
    EXPECT_NE(&k->st(), &b->st()); // a station of its own
    EXPECT_EQ(k->opener(), nullptr);
    EXPECT_EQ(b->activeChild(), nullptr);
    EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(column(k, 0), codes({20, 40, 70}));
    EXPECT_EQ(column(b, kCodeColumn), codes({10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(current(b, kCodeColumn), "80");

    // Both go on: a form in each, neither blocks the other.
    b->changeButton()->click();
    settle();
    ASSERT_NE(childOf(b), nullptr);
    EXPECT_TRUE(k->isEnabled());
    k->changeButton()->click();
    settle();
    ASSERT_NE(childOf(k), nullptr);
    EXPECT_EQ(entryOf(childOf(k), "KOM_SPA")->text(), "20");
    EXPECT_EQ(entryOf(childOf(b), "U3_SPA")->text(), "80");
    childOf(k)->cancelButton()->click();
    childOf(b)->cancelButton()->click();
    settle();
    EXPECT_TRUE(titles().empty());
}

TEST_F(PartnerList, DeletingAPartnerAsksAndLeavesItsPaymentTerms) {
    addAll();
    addTerms(30, 10, 20, 0);
    auto* b = openOnNewStation<BrowsePKOMIT>();
    b->locate("30");
    b->list()->setFocus();
    sink.sink.answers = {Button::Yes};
    key(b->list(), Qt::Key_Delete);
    EXPECT_EQ(titles(), std::vector<std::string>({"Confirm Delete"}));
    EXPECT_EQ(current(b, kCodeColumn), "40");
    EXPECT_EQ(records(data().PKO), 7);
    auto terms = exported("KOMITS");
    ASSERT_EQ(terms.size(), 1u);
    EXPECT_EQ(terms[0]["KOM_SPA"], "30");
}

TEST_F(PartnerList, MenuItemKomitentiOpensIndependentPartnerLists) {
    addAll();
    QAction* item = frame->item("Komitenti");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    item->trigger();
    settle();
    auto lists = windowsOf<BrowsePKOMIT>();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_NE(&lists[0]->st(), &lists[1]->st());
    // By name in the one, still on the partner it had.
    lists[0]->setTab(2);
    EXPECT_EQ(current(lists[0], kCodeColumn), "10");
    lists[0]->list()->setFocus();
    key(lists[0]->list(), Qt::Key_Down);
    EXPECT_EQ(current(lists[0], kCodeColumn), "20");
    EXPECT_EQ(lists[1]->currentTab(), 0);
    EXPECT_EQ(current(lists[1], kCodeColumn), "10");
    EXPECT_EQ(column(lists[1], kCodeColumn), codes({10, 20, 30, 40, 50, 60, 70, 80}));
}

} // namespace
} // namespace tolvera::test
