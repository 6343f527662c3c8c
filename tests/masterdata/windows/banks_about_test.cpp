// The two bank registers and the about window.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <fstream>

#include "shell/windows/mnemonics.h"
#include "masterdata/windows/Autor.h"
#include "masterdata/windows/BrowseBANKE.h"
#include "masterdata/windows/BrowseBANKE1.h"
#include "shell/windows/form.h"
#include "shell/windows/window_fixture.h"
#include "support/system.h"

namespace tolvera::test {
namespace {

using namespace kit;

// Drives the windows through their own buttons and fields, then compares what the grid or form
// shows with what the record file holds. The register tests open a browse window, reach its insert
// or change form as the active child and end that form by a button; settling after each click lets
// the window change finish before the next check. The about tests put a settings file in the test
// folder, or leave it out, and watch what the web button does.
class Banks : public WindowTest {
protected:
    // Null when no child is open or the child is no form, so the tests use it both to see that a
    // form came up and that it has closed.
    static FormWindow* form(BrowseWindow* b) { return dynamic_cast<FormWindow*>(b->activeChild()); }
};

TEST_F(Banks, PartnerBanksNumberFromOneTitleByActionAndSortByGiroAccount) {
    auto* b = openOnNewStation<BrowseBANKE1>();
    EXPECT_EQ(b->windowTitle(), "Banke dobavljača");
    ASSERT_EQ(b->tabs()->count(), 3);
    EXPECT_EQ(b->tabs()->tabText(2), "&Žiro račun");
    QStringList h = headings(b);
    ASSERT_EQ(h.size(), 21);
    EXPECT_EQ(h.mid(0, 6), QStringList({"Šifra", "Naziv banke", "Sjedište", "Adresa", "Žiro račun", "Matični broj"}));
    EXPECT_EQ(h[6], "Banka 1\nNaziv banke");
    EXPECT_EQ(h[20], "Banka 5\nŽiro račun");

    // The second account sorts before the first, so the order by code and the order by account put
    // different records in row 0.
    const char* accounts[] = {"3380002210000000", "1610000000000000"};
    for (const char* zir : accounts) {
        b->insertButton()->click();
        settle();
        FormWindow* f = form(b);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), "Dodavanje ");
        EXPECT_EQ(f->tabs()->count(), 6);
        EXPECT_EQ(kit::declaredCaption(f->okButton()), "Upis");
        EXPECT_EQ(kit::declaredCaption(f->cancelButton()), "Zatvori");
        auto* name = qobject_cast<QPlainTextEdit*>(f->control("BA1_NBA"));
        ASSERT_NE(name, nullptr); // a multi-line box
        name->setPlainText("Banka\nd.d.");
        qobject_cast<QLineEdit*>(f->control("BA1_ZIR"))->setText(zir);
        qobject_cast<QLineEdit*>(f->control("BA1_NB5"))->setText("Peta banka");
        f->okButton()->click();
        settle();
        // The form closing shows that the record was accepted; the next insert needs the browse
        // window free of a child.
        ASSERT_EQ(form(b), nullptr);
    }
    EXPECT_EQ(b->model()->index(0, 0).data().toString(), "1");
    EXPECT_EQ(b->model()->index(1, 0).data().toString(), "2");
    // The grid shows the line break in the name as a space.
    EXPECT_EQ(b->model()->index(0, 1).data().toString(), "Banka d.d.");
    // Six own columns come first, then three for each further bank: the fifth starts at 6 + 4 * 3
    // = 18.
    EXPECT_EQ(b->model()->index(0, 18).data().toString(), "Peta banka");
    b->tabs()->setCurrentIndex(2);
    settle();
    EXPECT_EQ(b->model()->index(0, 4).data().toString(), "1610000000000000");

    // The text box keeps its lines, a line break as one character.
    auto& d = data().BAN1;
    d.open();
    d.BA1_SIB = 1;
    ASSERT_TRUE(d.fetch(BANKE1::KeyBA1_SIB));
    EXPECT_EQ(d.BA1_NBA.str(), "Banka\nd.d.");
    d.close();

    // The account order is still on, so row 0 is the bank with code 2. Both records were given the
    // same name, so the check below holds for either.
    b->list()->setCurrentRowIndex(0);
    b->changeButton()->click();
    settle();
    ASSERT_NE(form(b), nullptr);
    EXPECT_EQ(form(b)->windowTitle(), "Promjena");
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(form(b)->control("BA1_NBA"))->toPlainText(), "Banka\nd.d.");
    form(b)->cancelButton()->click();
    settle();
    EXPECT_TRUE(titles().empty());
}

TEST_F(Banks, CompanyBanksShowTheFourteenthOnTheFormOnly) {
    auto& d = data().BAN;
    d.open();
    d.clear();
    d.BA_SIB = 1;
    d.BA_NBA = "Prva";
    // The first bank's field has no number, so the suffix runs one behind: 12 is the thirteenth
    // bank and 13 the fourteenth.
    d.BA_NBA12 = "Trinaesta";
    d.BA_NBA13 = "Cetrnaesta";
    d.BA_ZIR13 = "14";
    ASSERT_TRUE(d.insert());
    d.close();
    auto* b = openOnNewStation<BrowseBANKE>();
    EXPECT_EQ(b->windowTitle(), "Banke preduzeća");
    QStringList h = headings(b);
    // The code and two columns for each of 13 banks: 1 + 13 * 2 = 27. The thirteenth bank's name
    // is at 1 + 12 * 2 = 25.
    ASSERT_EQ(h.size(), 27);
    EXPECT_EQ(h[1], "Banka-1");
    EXPECT_EQ(h[25], "Banka-13");
    EXPECT_EQ(h[26], "Žiro račun");
    EXPECT_FALSE(h.contains("Banka-14"));
    EXPECT_EQ(b->model()->index(0, 25).data().toString(), "Trinaesta");

    b->changeButton()->click();
    settle();
    FormWindow* f = form(b);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Banke preduzeća");
    EXPECT_EQ(qobject_cast<QLineEdit*>(f->control("BA_NBA13"))->text(), "Cetrnaesta");
    EXPECT_EQ(qobject_cast<QLineEdit*>(f->control("BA_ZIR13"))->text(), "14");
    f->cancelButton()->click();
    settle();

    // A new record gets the next code; cancelled, it is gone again.
    b->insertButton()->click();
    settle();
    f = form(b);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(f->control("BA_SIB"))->text(), "2");
    f->cancelButton()->click();
    settle();
    d.open();
    EXPECT_EQ(d.records(), 1);
    d.close();
}

class About : public WindowTest {};

TEST_F(About, ShowsTheInstallationsContactDataAndStartsTheBrowserWithTheAddressAlone) {
    // A stand-in browser that writes down its arguments, one a line.
    setEnv("TOLVERA_BROWSER_ARGS", (dir / "args.txt").string());
    const std::filesystem::path browser = TOLVERA_BROWSER_PROBE;
    {
        // The inner block closes the stream, so the settings are on disk before the window opens.
        std::ofstream ini(dir / "tolvera-about.ini");
        // The address has a space and a semicolon on purpose: the quotes must keep it whole when
        // read, and it must reach the browser as one argument.
        ini << "[Autor]\nIme=Ana Anić\nTelefon=+387 33 000 000\nEmail=ana@example.ba\n"
            << "Web=\"https://example.ba/a b;c\"\nPreglednik=" << browser.string() << "\n";
    }
    auto* a = startOnNewStation<Autor>();
    settle();
    EXPECT_EQ(a->windowTitle(), "Autor");
    EXPECT_EQ(a->line(0)->text(), "Ana Anić");
    EXPECT_EQ(a->line(2)->text(), "ana@example.ba");
    EXPECT_EQ(a->line(3)->text(), "https://example.ba/a b;c");
    EXPECT_TRUE(a->line(1)->isReadOnly());
    EXPECT_EQ(kit::declaredCaption(a->webButton()), "Posjeti web stranicu ");
    EXPECT_EQ(a->exitButton()->text(), "&Izlaz");
    a->webButton()->click();
    // The browser is a separate process: wait up to 100 * 20 ms for its file, then a little
    // longer, as the file can exist before its line is written.
    for (int i = 0; i < 100 && !std::filesystem::exists(dir / "args.txt"); ++i) QTest::qWait(20);
    QTest::qWait(50);
    std::ifstream in(dir / "args.txt");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    // One line means one argument; an address split at the space would give two.
    EXPECT_EQ(all, "https://example.ba/a b;c\n");
    EXPECT_FALSE(a->isFinished()); // the window stays open
    a->exitButton()->click();
    settle();
    EXPECT_TRUE(KitWindow::openWindows().empty());
    // The variable belongs to the whole process and would stay set for later tests.
    unsetEnv("TOLVERA_BROWSER_ARGS");
}

TEST_F(About, WithoutSettingsTheWindowOpensAndTheButtonDoesNothing) {
    auto* a = startOnNewStation<Autor>();
    settle();
    // Called directly rather than by a click, to see its result: false when there is no address to
    // open, and no message box either.
    EXPECT_FALSE(a->openWebPage());
    EXPECT_TRUE(titles().empty());
}

} // namespace
} // namespace tolvera::test
