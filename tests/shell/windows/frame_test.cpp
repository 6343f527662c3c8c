// The frame: its menu, the printer set-up, leaving the program, placement.
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>

#include <fstream>
#include <sstream>

#include "masterdata/windows/BrowseDRZAVE.h"
#include "masterdata/windows/procedures.h"
#include "shell/windows/form.h"
#include "shell/windows/window_fixture.h"
#include "support/outside_db.h"

namespace tolvera::test {
namespace {

class Frame : public WindowTest {
protected:
    void SetUp() override {
        // Registered before the base set-up, so that the windows are known when the frame is first
        // used; the menu test expects their items to be enabled.
        registerMasterdataWindows();
        WindowTest::SetUp();
    }
    // The items of a menu: captions, "-" for a separator.
    QStringList items(const QString& menu) {
        // The caption must match exactly, ampersand included. An unknown menu gives an empty list,
        // so the comparison in the test fails instead of crashing.
        for (QAction* m : frame->menuBar()->actions())
            if (m->text() == menu) {
                QStringList out;
                for (QAction* a : m->menu()->actions()) out << (a->isSeparator() ? QString("-") : a->text());
                return out;
            }
        return {};
    }
    // Gives the whole file as raw bytes, or an empty string when there is none. Placements are
    // saved as windows close, so it is called after that.
    std::string ini() {
        std::ifstream in(dir / "Tolvera1.INI", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(Frame, MenusReadAsTheProgramHasThem) {
    EXPECT_EQ(frame->windowTitle(), "Tolvera");
    QStringList menus;
    for (QAction* m : frame->menuBar()->actions()) menus << m->text();
    EXPECT_EQ(menus, QStringList({"&Setovanje", "Podaci", "Transakcije", "Tolvera", "Autor"}));
    // Captions are compared to the last character, the space after Konfiguracija included.
    EXPECT_EQ(items("&Setovanje"), QStringList({"Konfiguracija ", "-", "Setovanje printera", "-", "&Izlaz"}));
    EXPECT_EQ(items("Podaci"), QStringList({"Države", "-", "Regije", "-", "Opštine", "-", "Banke preduzeća", "-",
                                             "Preduzeća", "-", "Radne jedinice", "-", "Banke komitenata", "-",
                                             "Komitenti", "-", "Odgovorno lice za PDV prijavu"}));
    EXPECT_EQ(items("Transakcije"),
              QStringList({"Knjiga izlaznih faktura - KUF", "-", "Knjiga izlaznih faktura - KIF", "-", "PDV prijava"}));
    EXPECT_EQ(items("Tolvera"), QStringList({"Formiranje E-KUF-a i KIF-a"}));
    EXPECT_EQ(items("Autor"), QStringList({"Vidi podatke o autoru"}));

    EXPECT_EQ(frame->item("Setovanje printera")->statusTip(), "Setup printer");
    EXPECT_EQ(frame->item("&Izlaz")->statusTip(), "Exit this application");
    EXPECT_EQ(frame->item("Preduzeća")->statusTip(), "Browse Preduzeća");
    EXPECT_EQ(frame->item("Radne jedinice")->statusTip(), "Browse Magacini");
    EXPECT_EQ(frame->item("Knjiga izlaznih faktura - KUF")->statusTip(), "Browse Knjiga ulaznih faktura za prenos");
    EXPECT_EQ(frame->item("Knjiga izlaznih faktura - KIF")->statusTip(), "Browse Knjiga izlaznih faktura za pdv");

    // Windows built so far are enabled; the others wait, visible.
    for (const char* on : {"Države", "Regije", "Opštine", "Banke preduzeća", "Banke komitenata", "Komitenti",
                           "Vidi podatke o autoru", "Setovanje printera", "&Izlaz"})
        EXPECT_TRUE(frame->item(QString::fromUtf8(on))->isEnabled()) << on;
    EXPECT_FALSE(frame->item("PDV prijava")->isEnabled());
    EXPECT_TRUE(frame->item("PDV prijava")->isVisible());
}

TEST_F(Frame, BanksOfTheCompanyAreOpenWhileTheFrameLives) {
    EXPECT_TRUE(test::hasFile(dir.path(), "BANKE"));
    // No other window has been opened in this test, so the one opening counted here belongs to the
    // frame.
    EXPECT_EQ(frame->st().BAN.openCount(), 1);
}

TEST_F(Frame, PrinterSetupShowsTheDialogAndChangesNoFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows' print dialog is the system's own and modal: no test can answer it from inside";
#endif
    // The empty braces stand for the end iterator, so this counts the folder's entries. It notices
    // a file added or removed, not one whose contents changed.
    auto before = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    frame->item("Setovanje printera")->trigger();
    settle();
    // Reaching this line shows that the menu action came back with the dialog still open; a dialog
    // run in its own blocking loop would hold the test inside trigger.
    auto* dlg = frame->findChild<QPrintDialog*>();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    dlg->reject();
    settle();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), before);
}

TEST_F(Frame, ExitClosesEveryWindowAndSavesThePlacements) {
    frame->item("Države")->trigger();
    frame->item("Regije")->trigger();
    settle();
    auto* b = windowsOf<BrowseDRZAVE>().at(0);
    b->insertButton()->click(); // a form open, unchanged
    settle();
    // The two browse windows and the insert form make three; the frame itself is not counted.
    ASSERT_EQ(kit::KitWindow::openWindows().size(), 3u);
    frame->item("&Izlaz")->trigger();
    settle();
    EXPECT_TRUE(kit::KitWindow::openWindows().empty());
    EXPECT_FALSE(frame->isVisible());
    const std::string s = ini();
    // The form's section appears although it was opened from the browse window and not from the
    // menu: leaving the program closes it the same way and saves its placement.
    for (const char* section : {"[Main]", "[BrowseDRZAVE]", "[BrowseREGIJE]", "[UpdateDRZAVE]"})
        EXPECT_NE(s.find(section), std::string::npos) << section;
    // The reserved number of the cancelled insert is gone again.
    auto& d = data().DRZ;
    d.open();
    // A record left behind by the click on the insert button would make this 1.
    EXPECT_EQ(d.records(), 0);
    d.close();
}

TEST_F(Frame, AFormWithUnsavedChangesCanKeepTheProgramOpen) {
    frame->item("Države")->trigger();
    settle();
    auto* b = windowsOf<BrowseDRZAVE>().at(0);
    b->insertButton()->click();
    settle();
    // The cast gives null when the active child is not a form, for instance when the insert button
    // opened none.
    auto* f = dynamic_cast<kit::FormWindow*>(b->activeChild());
    ASSERT_NE(f, nullptr);
    // Typing a name makes the form differ from its record, which is what brings up the question on
    // closing. The form in the test before was left unchanged.
    qobject_cast<QLineEdit*>(f->control("DA_NAD"))->setText("Norveška");
    // The answer is queued before the close, because the question comes up while the close is
    // being handled.
    sink.sink.answers = {Button::Cancel};
    frame->close();
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({"Save Record"}));
    EXPECT_TRUE(frame->isVisible());
    // The browse window and its form are both still open: the cancel stops the whole close, not
    // just the form's part of it.
    EXPECT_EQ(kit::KitWindow::openWindows().size(), 2u);
}

TEST_F(Frame, ClosedMaximizedReopensMaximizedAndMovedReopensInPlace) {
    frame->showNormal();
    frame->move(60, 70);
    frame->resize(900, 650);
    settle();
    // Closing saves the placement and opening reads it back, so the checks below go through the
    // file and not through a frame still in memory.
    closeFrame();
    openFrame();
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_EQ(frame->pos(), QPoint(60, 70));
    EXPECT_EQ(frame->size(), QSize(900, 650));

    frame->showMaximized();
    settle();
    closeFrame();
    // Read between closing and reopening, when the file holds what the close wrote. A maximized
    // window saves no position or size, so the reopened frame has only this flag to go by.
    EXPECT_NE(ini().find("Maximize=Yes"), std::string::npos);
    openFrame();
    EXPECT_TRUE(frame->isMaximized());
}

} // namespace
} // namespace tolvera::test
