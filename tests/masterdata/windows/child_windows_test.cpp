// The frame's child windows by keyboard and where they open: switching and
// closing them, Escape, a window's own Alt+letter keys before the menu's,
// windows of the same procedure side by side, and a maximized state that
// belongs to the frame rather than to a form.
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

#include <fstream>
#include <sstream>

#include "masterdata/windows/Autor.h"
#include "masterdata/windows/BrowseBANKE1.h"
#include "masterdata/windows/BrowseDRZAVE.h"
#include "masterdata/windows/BrowseOPSTIN.h"
#include "masterdata/windows/BrowseREGIJE.h"
#include "masterdata/windows/procedures.h"
#include "shell/windows/form.h"
#include "shell/windows/window_fixture.h"

namespace tolvera::test {
namespace {

using namespace kit;

class ChildWindows : public WindowTest {
protected:
    void SetUp() override {
        registerMasterdataWindows();
        WindowTest::SetUp();
    }
    QMdiArea* area() const { return frame->mdiArea(); }
    QWidget* active() const { return area()->activeSubWindow(); }
    // A window started from the frame's menu.
    template <class W>
    W* fromMenu(const char* item) {
        frame->item(QString::fromUtf8(item))->trigger();
        settle();
        return windowsOf<W>().back();
    }
    static FormWindow* form(BrowseWindow* b) { return dynamic_cast<FormWindow*>(b->activeChild()); }
    void addMunicipalities(int n) {
        auto& o = data().OPS;
        o.open();
        for (int i = 1; i <= n; ++i) {
            o.clear();
            o.NA_OPS = i;
            o.NA_NOP = "Opština " + std::to_string(i);
            ASSERT_TRUE(o.insert());
        }
        o.close();
    }
    std::string ini() {
        std::ifstream in(dir / "Tolvera1.INI", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The lines of one section of Tolvera1.INI, without their CRs.
    std::string section(const std::string& name) {
        const std::string s = ini();
        auto at = s.find("[" + name + "]");
        if (at == std::string::npos) return {};
        auto end = s.find("\n[", at + 1);
        std::string out = s.substr(at, end == std::string::npos ? std::string::npos : end - at);
        std::erase(out, '\r');
        return out;
    }
};

TEST_F(ChildWindows, CtrlF6AndCtrlTabCycleTheWindowsAndCtrlF4ClosesTheActiveOne) {
    auto* countries = fromMenu<BrowseDRZAVE>("Države");
    auto* regions = fromMenu<BrowseREGIJE>("Regije");
    auto* about = fromMenu<Autor>("Vidi podatke o autoru");
    ASSERT_EQ(active(), about->frameWidget());

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::vector<KitWindow*> order; // the windows it brings forward, in turn
    };
    const std::vector<Case> cases = {
        {Qt::Key_F6, Qt::ControlModifier, {countries, regions, about}},
        {Qt::Key_Tab, Qt::ControlModifier, {countries, regions, about}},
        {Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier, {regions, countries, about}},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, {regions, countries, about}},
    };
    for (const Case& c : cases) {
        for (KitWindow* want : c.order) {
            key(frame.get(), c.key, c.mods);
            EXPECT_EQ(active(), want->frameWidget()) << "key " << c.key << " to " << want->procedure();
            EXPECT_TRUE(want->isAncestorOf(QApplication::focusWidget())) << want->procedure();
        }
    }

    // Ctrl+Tab in a browse goes to the next window, Ctrl+PgDn to its next tab.
    key(frame.get(), Qt::Key_F6, Qt::ControlModifier);
    ASSERT_EQ(active(), countries->frameWidget());
    key(frame.get(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(countries->currentTab(), 1);
    key(frame.get(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(countries->currentTab(), 0);
    key(frame.get(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(countries->currentTab(), 0);
    EXPECT_EQ(active(), regions->frameWidget());

    // Ctrl+F4 closes the active window, and the next one takes the keys.
    key(frame.get(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(ended(regions));
    EXPECT_EQ(KitWindow::openWindows().size(), 2u);
    ASSERT_NE(active(), nullptr);
    key(frame.get(), Qt::Key_F4, Qt::ControlModifier);
    key(frame.get(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(KitWindow::openWindows().empty());
}

TEST_F(ChildWindows, CtrlF4OnAChangedFormAsksAsItsCancelDoes) {
    auto* countries = fromMenu<BrowseDRZAVE>("Države");
    countries->insertButton()->click();
    settle();
    FormWindow* f = form(countries);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(active(), f->frameWidget());
    f->control("DA_NAD")->setFocus();
    type(f, "Norveska");
    sink.sink.answers = {Button::Cancel};
    key(frame.get(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(titles(), std::vector<std::string>({"Save Record"}));
    EXPECT_EQ(form(countries), f);
    sink.sink.answers = {Button::No};
    key(frame.get(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(form(countries), nullptr);
    EXPECT_FALSE(countries->isFinished());
    EXPECT_EQ(active(), countries->frameWidget());
}

TEST_F(ChildWindows, EscapeClosesAListFromTheMenuAndTheAboutWindow) {
    auto* countries = fromMenu<BrowseDRZAVE>("Države");
    countries->list()->setFocus();
    key(countries->list(), Qt::Key_Escape);
    EXPECT_TRUE(windowsOf<BrowseDRZAVE>().empty());

    auto* about = fromMenu<Autor>("Vidi podatke o autoru");
    ASSERT_EQ(active(), about->frameWidget());
    key(frame.get(), Qt::Key_Escape);
    EXPECT_TRUE(windowsOf<Autor>().empty());
}

TEST_F(ChildWindows, AltLettersOfTheActiveWindowComeBeforeTheFramesMenu) {
    // Alt+letter as the keyboard sends it, with its text.
    auto alt = [](QWidget* w, int k, const QString& text) {
        QWidget* f = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        QTest::sendKeyEvent(QTest::Click, f, static_cast<Qt::Key>(k), text, Qt::AltModifier);
        settle();
    };
    auto menuOpen = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };

    auto* banks = fromMenu<BrowseBANKE1>("Banke komitenata");
    // The browse's tab "&Sjedište", not the menu "&Setovanje".
    alt(banks, Qt::Key_S, "s");
    EXPECT_EQ(menuOpen(), nullptr);
    EXPECT_EQ(banks->currentTab(), 1);
    alt(banks, 0x17D, QString::fromUtf8("ž")); // "&Žiro račun"
    EXPECT_EQ(banks->currentTab(), 2);

    banks->insertButton()->click();
    settle();
    FormWindow* f = form(banks);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), f->control("BA1_SIB"));
    struct Case {
        int key;
        const char* text;
        const char* field; // where the cursor lands
    };
    const std::vector<Case> cases = {
        {Qt::Key_S, "s", "BA1_MBA"},   // "&Sjedište:"
        {Qt::Key_A, "a", "BA1_ADR"},   // "&Adresa:"
        {0x160, "š", "BA1_SIB"},       // "&Šifra:"
        {Qt::Key_M, "m", "BA1_MBR"},   // "&Matični broj:"
        {Qt::Key_N, "n", "BA1_NBA"},   // "&Naziv banke:", the multi-line box
    };
    for (const Case& c : cases) {
        alt(f, c.key, QString::fromUtf8(c.text));
        EXPECT_EQ(menuOpen(), nullptr) << c.field;
        EXPECT_EQ(QApplication::focusWidget(), f->control(c.field)) << c.field;
    }
    // On the next tab the same letter goes to that tab's field.
    key(f, Qt::Key_PageDown, Qt::ControlModifier);
    alt(f, Qt::Key_S, "s");
    EXPECT_EQ(QApplication::focusWidget(), f->control("BA1_MB1"));
    // A letter the form doesn't have still opens the frame's menu.
    f->cancelButton()->click();
    settle();
    auto* countries = fromMenu<BrowseDRZAVE>("Države");
    ASSERT_EQ(active(), countries->frameWidget());
    alt(countries, Qt::Key_S, "s");
    ASSERT_NE(menuOpen(), nullptr);
    EXPECT_EQ(menuOpen()->title(), "&Setovanje");
    menuOpen()->close();
    settle();
    // And a button's letter presses it: "&Zatvori" closes the list.
    countries->list()->setFocus();
    alt(countries, Qt::Key_Z, "z");
    EXPECT_TRUE(windowsOf<BrowseDRZAVE>().empty());
}

TEST_F(ChildWindows, ASecondWindowOfTheSameProcedureOpensOffsetAndKeepsItsOwnPlace) {
    std::ofstream(dir / "Tolvera1.INI") << "[BrowseOPSTIN]\nMaximize=No\nMinimize=No\nXPos=40\nYPos=30\nWidth=520\nHeight=320\n"
                                        << "[UpdateOPSTIN]\nMaximize=No\nMinimize=No\nXPos=200\nYPos=150\nWidth=420\nHeight=220\n";
    addMunicipalities(3);
    auto* first = fromMenu<BrowseOPSTIN>("Opštine");
    auto* second = fromMenu<BrowseOPSTIN>("Opštine");
    const QPoint a = first->frameWidget()->pos(), b = second->frameWidget()->pos();
    EXPECT_EQ(a, QPoint(40, 30));
    EXPECT_GT(b.x(), a.x()); // down and to the right, as cascade puts them
    EXPECT_GT(b.y(), a.y());
    EXPECT_EQ(b.x() - a.x(), b.y() - a.y());
    EXPECT_EQ(second->frameWidget()->size(), QSize(520, 320));
    // A third goes on from the second.
    auto* third = fromMenu<BrowseOPSTIN>("Opštine");
    EXPECT_EQ(third->frameWidget()->pos(), b + (b - a));

    // The forms of two lists don't cover each other either.
    first->insertButton()->click();
    settle();
    second->insertButton()->click();
    settle();
    ASSERT_NE(form(first), nullptr);
    ASSERT_NE(form(second), nullptr);
    EXPECT_EQ(form(first)->frameWidget()->pos(), QPoint(200, 150));
    EXPECT_NE(form(second)->frameWidget()->pos(), form(first)->frameWidget()->pos());
    form(second)->cancelButton()->click();
    form(first)->cancelButton()->click();
    settle();

    // Closed, the offset window saves where it was; the first stays put.
    third->closeButton()->click();
    second->closeButton()->click();
    settle();
    EXPECT_NE(section("BrowseOPSTIN").find("XPos=" + std::to_string(b.x()) + "\nYPos=" + std::to_string(b.y())),
              std::string::npos)
        << section("BrowseOPSTIN");
    EXPECT_EQ(first->frameWidget()->pos(), a);
    // Opened again beside the first, it takes that place: nothing covers it.
    auto* again = fromMenu<BrowseOPSTIN>("Opštine");
    EXPECT_EQ(again->frameWidget()->pos(), b);
}

TEST_F(ChildWindows, AFormOpenedOverAMaximizedListDoesNotSaveItselfMaximized) {
    std::ofstream(dir / "Tolvera1.INI") << "[UpdateOPSTIN]\nMaximize=No\nMinimize=No\nXPos=60\nYPos=50\nWidth=430\nHeight=230\n";
    addMunicipalities(2);
    auto* list = fromMenu<BrowseOPSTIN>("Opštine");
    list->frameWidget()->showMaximized();
    settle();
    list->insertButton()->click();
    settle();
    FormWindow* f = form(list);
    ASSERT_NE(f, nullptr);
    f->cancelButton()->click();
    settle();
    EXPECT_NE(section("UpdateOPSTIN").find("Maximize=No"), std::string::npos) << section("UpdateOPSTIN");
    EXPECT_NE(section("UpdateOPSTIN").find("XPos=60\nYPos=50\nWidth=430\nHeight=230"), std::string::npos)
        << section("UpdateOPSTIN");

    // The list back to its normal size: the form opens normal, where it was.
    list->frameWidget()->showNormal();
    settle();
    list->insertButton()->click();
    settle();
    f = form(list);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->frameWidget()->isMaximized());
    EXPECT_EQ(f->frameWidget()->pos(), QPoint(60, 50));
    f->cancelButton()->click();
    settle();
    list->closeButton()->click();
    settle();
    EXPECT_NE(section("BrowseOPSTIN").find("Maximize=No"), std::string::npos);
}

} // namespace
} // namespace tolvera::test
