// What a bookkeeper working with the keyboard alone runs into: the cursor
// where a form opens, the form's tabs by key, Escape, a window blocked by
// its form, and windows that fit the frame and show their texts whole.
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include <fstream>

#include "masterdata/windows/BrowseBANKE1.h"
#include "masterdata/windows/BrowseDRZAVE.h"
#include "masterdata/windows/BrowseREGIJE.h"
#include "masterdata/windows/procedures.h"
#include "shell/windows/form.h"
#include "shell/windows/window_fixture.h"

namespace tolvera::test {
namespace {

using namespace kit;

class KeyboardUse : public WindowTest {
protected:
    void SetUp() override {
        registerMasterdataWindows();
        WindowTest::SetUp();
    }
    static FormWindow* form(BrowseWindow* b) { return dynamic_cast<FormWindow*>(b->activeChild()); }
    // The list's form for a new record, opened by Insert in the list.
    static FormWindow* insertByKey(BrowseWindow* b) {
        b->list()->setFocus();
        key(b->list(), Qt::Key_Insert);
        return form(b);
    }
    void iniSection(const std::string& text) {
        std::ofstream(dir.path() / "Tolvera1.INI", std::ios::app) << text;
    }
    void addCountries(int n) {
        auto& d = data().DRZ;
        d.open();
        for (int i = 1; i <= n; ++i) {
            d.clear();
            d.DA_DRZ = i;
            d.DA_NAD = "Zemlja " + std::to_string(i);
            ASSERT_TRUE(d.insert());
        }
        d.close();
    }
    std::int64_t countries() {
        auto& d = data().DRZ;
        d.open();
        std::int64_t n = d.records();
        d.close();
        return n;
    }
    // The browse's own scroll bar (not those of its list).
    static QScrollBar* bar(BrowseWindow* b) { return b->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly); }
};

TEST_F(KeyboardUse, APartnerBankFormStartsInItsCodeAndCtrlPageKeysWalkItsTabs) {
    // Placed narrow last time: the tabs still all show, and the cursor is
    // in the first field, not on the tab bar's arrows.
    iniSection("[UpdateBANKE1]\nMaximize=No\nMinimize=No\nXPos=10\nYPos=10\nWidth=250\nHeight=300\n");
    auto* b = openOnNewStation<BrowseBANKE1>();
    b->list()->setFocus();
    key(b->list(), Qt::Key_Insert);
    FormWindow* f = form(b);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->focusWidget(), f->control("BA1_SIB"));
    EXPECT_GE(f->tabs()->tabBar()->width(), f->tabs()->tabBar()->sizeHint().width());

    key(f, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(f->tabs()->currentIndex(), 1);
    EXPECT_EQ(f->focusWidget(), f->control("BA1_NB1"));
    type(f, "Druga");
    key(f, Qt::Key_PageUp, Qt::ControlModifier);
    key(f, Qt::Key_PageUp, Qt::ControlModifier); // from the first to the last
    EXPECT_EQ(f->tabs()->currentIndex(), 5);
    EXPECT_EQ(f->focusWidget(), f->control("BA1_NB5"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(f->control("BA1_NB1"))->text(), "Druga");
}

TEST_F(KeyboardUse, WhatIsTypedIntoAFieldReachedByTheKeyboardReplacesWhatItShows) {
    addCountries(2);
    auto* b = openOnNewStation<BrowseDRZAVE>();
    b->list()->setFocus();
    key(b->list(), Qt::Key_Return, Qt::ControlModifier);
    FormWindow* f = form(b);
    ASSERT_NE(f, nullptr);
    // The field the form opens in, then one reached by Enter, by Shift+Tab
    // and by its Alt letter.
    ASSERT_EQ(f->focusWidget(), f->control("DA_DRZ"));
    type(f, "7");
    EXPECT_EQ(entryOf(f, "DA_DRZ")->text(), "7");
    key(f, Qt::Key_Return);
    type(f, "Bosna");
    EXPECT_EQ(entryOf(f, "DA_NAD")->text(), "Bosna");
    key(f, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(f->focusWidget(), f->control("DA_DRZ"));
    type(f, "8");
    EXPECT_EQ(entryOf(f, "DA_DRZ")->text(), "8");
    key(f, Qt::Key_N, Qt::AltModifier);
    type(f, "Hercegovina");
    EXPECT_EQ(entryOf(f, "DA_NAD")->text(), "Hercegovina");
}

TEST_F(KeyboardUse, EscapeIsTheFormsCancelAndClosesAListASelectionListWithoutAPick) {
    auto* b = openOnNewStation<BrowseDRZAVE>();
    FormWindow* f = insertByKey(b);
    ASSERT_NE(f, nullptr);
    key(f, Qt::Key_Escape); // nothing typed: closes at once, number given back
    EXPECT_EQ(form(b), nullptr);
    EXPECT_TRUE(titles().empty());
    EXPECT_EQ(countries(), 0);

    key(b->list(), Qt::Key_Insert);
    f = form(b);
    ASSERT_NE(f, nullptr);
    type(f, "7");
    sink.sink.answers = {Button::Cancel};
    key(f, Qt::Key_Escape); // changed: asks, and Cancel stays
    EXPECT_EQ(titles(), std::vector<std::string>({"Save Record"}));
    EXPECT_EQ(form(b), f);
    sink.sink.answers = {Button::No};
    key(f, Qt::Key_Escape);
    EXPECT_EQ(form(b), nullptr);
    EXPECT_EQ(countries(), 0);

    // A browse from the menu closes; a selection list ends cancelled.
    key(b->list(), Qt::Key_Escape);
    EXPECT_TRUE(windowsOf<BrowseDRZAVE>().empty());
    addCountries(2);
    Response got = Response::None;
    auto* list = openOnNewStation<BrowseDRZAVE>(Request::Select, &got);
    list->list()->setFocus();
    key(list->list(), Qt::Key_Escape);
    EXPECT_TRUE(ended(list));
    EXPECT_EQ(got, Response::Cancelled);
}

TEST_F(KeyboardUse, AWindowBlockedByItsFormHandsTheActivationToTheForm) {
    addCountries(3);
    auto* a = openOnNewStation<BrowseDRZAVE>();
    auto* other = openOnNewStation<BrowseREGIJE>();
    a->changeButton()->click();
    settle();
    FormWindow* f = form(a);
    ASSERT_NE(f, nullptr);
    QMdiArea* area = frame->mdiArea();

    // Chosen from another window (a click on it): the form comes forward.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(other->frameWidget()));
    settle();
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->frameWidget()));
    settle();
    EXPECT_EQ(area->activeSubWindow(), f->frameWidget());

    // Stepping away from the form onto its opener goes on to a window that
    // takes keys, instead of bouncing back.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->frameWidget()));
    settle();
    EXPECT_EQ(area->activeSubWindow(), other->frameWidget());

    f->cancelButton()->click();
    settle();
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->frameWidget()));
    settle();
    EXPECT_EQ(area->activeSubWindow(), a->frameWidget()); // no longer blocked
}

// Alt with a letter that no control of the window answers types nothing
// into the entry (the user was after a button, not the letter).
TEST_F(KeyboardUse, AnAltLetterThatIsNoMnemonicTypesNothing) {
    FormWindow* f = insertByKey(openOnNewStation<BrowseDRZAVE>());
    ASSERT_NE(f, nullptr);
    auto* name = qobject_cast<QLineEdit*>(f->control("DA_NAD"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    type(f, "Zem");
    for (Qt::Key k : {Qt::Key_Q, Qt::Key_J, Qt::Key_X}) key(f, k, Qt::AltModifier);
    EXPECT_EQ(name->text(), "Zem");
    EXPECT_FALSE(ended(f));
    type(f, "lja");
    EXPECT_EQ(name->text(), "Zemlja") << "plain letters still type";
}

TEST_F(KeyboardUse, WindowsOpenAtTheirSizeInsideTheFrameWithTextsWhole) {
    // A wide list opens as wide as it is declared.
    auto* banks = openOnNewStation<BrowseBANKE1>();
    EXPECT_GE(banks->width(), 760);
    // A place outside the frame (placed when the frame was larger) is
    // pulled back inside it.
    iniSection("[BrowseREGIJE]\nMaximize=No\nMinimize=No\nXPos=3000\nYPos=2000\nWidth=500\nHeight=300\n");
    auto* regions = openOnNewStation<BrowseREGIJE>();
    const QRect room = frame->mdiArea()->viewport()->rect();
    EXPECT_TRUE(room.contains(regions->frameWidget()->geometry())) << regions->frameWidget()->geometry().x();
    EXPECT_EQ(regions->frameWidget()->size(), QSize(500, 300));
    // A region name of the full width fits its column.
    const int need = regions->list()->fontMetrics().horizontalAdvance(QString::fromUtf8("Hercegovačko-neretvanski"));
    EXPECT_GT(regions->list()->columnWidth(1), need);
}

TEST_F(KeyboardUse, TheScrollBarIsFullWhenEverythingIsInSight) {
    addCountries(2);
    auto* b = openOnNewStation<BrowseDRZAVE>();
    ASSERT_NE(bar(b), nullptr);
    EXPECT_EQ(bar(b)->maximum(), 0);
    auto& d = data().DRZ;
    d.open();
    for (int i = 3; i <= 200; ++i) {
        d.clear();
        d.DA_DRZ = i;
        ASSERT_TRUE(d.insert());
    }
    d.close();
    b->refresh();
    EXPECT_EQ(bar(b)->maximum(), 100);
    EXPECT_EQ(bar(b)->value(), 0);
    b->list()->end();
    EXPECT_EQ(bar(b)->value(), 100);
}

} // namespace
} // namespace tolvera::test
