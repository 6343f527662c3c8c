// Business units, numbered as they are added, and the options of each
// company, kept as radio positions and looked up in the companies.
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include "shell/windows/mnemonics.h"
#include "masterdata/windows/BrowseOPCIJE.h"
#include "masterdata/windows/BrowsePPODAC.h"
#include "masterdata/windows/BrowseRPODAC.h"
#include "masterdata/windows/UpdateOPCIJE.h"
#include "shell/windows/register_fixture.h"

namespace tolvera::test {
namespace {

using kit::BrowseWindow;
using kit::FormWindow;

// Writes units and options straight into their tables, which allows values that the forms have no
// button for, and reads the radio groups of an open form by field name.
class Registers : public RegisterTest {
protected:
    // The name is made from the code, so unit 7 becomes "Magacin 7". Area 0 stands for no button
    // chosen.
    void addUnit(std::int32_t code, std::uint8_t area = 0) {
        auto& f = data().RPO;
        f.open();
        f.clear();
        f.U2_RAJ = code;
        f.U2_NRA = "Magacin " + std::to_string(code);
        f.U2_PPO = area;
        ASSERT_TRUE(f.insert());
        f.close();
    }
    // Setting the key starts a pass in order of the unit code, and next() ends it by returning
    // false. An empty table gives an empty list.
    std::vector<std::int32_t> units() {
        std::vector<std::int32_t> out;
        auto& f = data().RPO;
        f.open();
        f.set(RPODAC::KeyU2_RAJ);
        while (f.next()) out.push_back(f.U2_RAJ);
        f.close();
        return out;
    }
    // Both values are radio positions counted from 1. The options not passed in keep what clear()
    // gave them.
    void addOptions(std::int32_t company, std::uint8_t kuf, std::uint8_t kif) {
        auto& f = data().OPC;
        f.open();
        f.clear();
        f.OP_PRE = company;
        f.OP_OPC1 = kuf;
        f.OP_OPC2 = kif;
        ASSERT_TRUE(f.insert());
        f.close();
    }
    // The field must have a control on the form, as the result of control() is used unchecked. The
    // tests take the place in this vector, counted from 0, as the button's place in the group.
    static std::vector<QRadioButton*> radios(FormWindow* f, const char* field) {
        auto list = f->control(field)->findChildren<QRadioButton*>();
        return {list.begin(), list.end()};
    }
    static QStringList captions(FormWindow* f, const char* field) {
        QStringList out;
        for (QRadioButton* r : radios(f, field)) out << r->text();
        return out;
    }
    // Positions count from 1, as they are stored, while the vector counts from 0: position 2
    // clicks element 1. A position outside the group, 0 included, makes at() throw instead of
    // clicking a wrong button.
    static void choose(FormWindow* f, const char* field, int position) {
        radios(f, field).at(static_cast<std::size_t>(position - 1))->click();
        settle();
    }
};

TEST_F(Registers, UnitsNumberFromOneMoreThanTheHighestAndACancelLeavesNoRecord) {
    struct Case {
        std::vector<std::int32_t> before;
        const char* next;
    };
    // An empty table proposes 1. With 1, 2 and 7 the proposal is 8: one more than the highest,
    // with the gap from 3 to 6 left unfilled.
    const Case cases[] = {{{}, "1"}, {{1, 2, 7}, "8"}};
    for (const Case& c : cases) {
        auto& f = data().RPO;
        f.open();
        f.set(RPODAC::KeyU2_RAJ);
        while (f.next()) ASSERT_TRUE(f.remove());
        f.close();
        for (std::int32_t u : c.before) addUnit(u);
        auto* b = openOnNewStation<BrowseRPODAC>();
        FormWindow* form = runForm(b, Request::Insert);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Magacini"); // the title stays
        EXPECT_EQ(entryOf(form, "U2_RAJ")->text(), c.next);
        form->cancelButton()->click(); // nothing typed: no question
        settle();
        EXPECT_TRUE(titles().empty());
        // The proposed number must not stay behind as a record: after the second case the units
        // are still 1, 2 and 7, without an 8.
        EXPECT_EQ(units(), c.before);
        b->closeButton()->click();
        settle();
    }
}

TEST_F(Registers, AUnitStoresItsTaxAreaAsThePositionChosenAndKeepsAnUnknownOne) {
    addUnit(3, 9); // a value no button stands for
    auto* b = openOnNewStation<BrowseRPODAC>();
    EXPECT_EQ(b->windowTitle(), "Magacini");
    EXPECT_EQ(b->tabs()->tabText(0), "Magacin");
    EXPECT_EQ(b->locatorEntry(0)->maxLength(), 3);
    EXPECT_EQ(headings(b), QStringList({"Mag.", "Opština", "Naziv magacina", "Sjedište"}));

    FormWindow* f = runForm(b, Request::Insert);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(prompts(f, 0), QStringList({"&Magacin:", "&Opština:", "&Naziv magacina:", "&Sjedište:", "Računopologač:"}));
    EXPECT_EQ(qobject_cast<QGroupBox*>(f->control("U2_PPO"))->title(), "Poresko područje");
    EXPECT_EQ(captions(f, "U2_PPO"), QStringList({"Federacija BiH", "Republika Srpska", "Distrikt Brčko"}));
    EXPECT_EQ(f->okButton()->text(), "&Upis");
    EXPECT_EQ(f->cancelButton()->text(), "&Izlaz");
    // A new unit starts with no area chosen; the form does not preselect the first button.
    for (QRadioButton* r : radios(f, "U2_PPO")) EXPECT_FALSE(r->isChecked());
    // Unit 3 is the highest so far, so 4 is proposed. The next insert below gets 5.
    EXPECT_EQ(entryOf(f, "U2_RAJ")->text(), "4");
    EXPECT_EQ(entryOf(f, "U2_RAJ")->maxLength(), 3);
    EXPECT_EQ(entryOf(f, "U2_NRA")->maxLength(), 30);
    fill(f, "U2_NRA", "Prodavnica Banja Luka");
    // The second button, "Republika Srpska", which must be stored as 2.
    choose(f, "U2_PPO", 2);
    f->okButton()->click();
    settle();

    // None chosen stays 0.
    f = runForm(b, Request::Insert);
    ASSERT_NE(f, nullptr);
    fill(f, "U2_NRA", "Bez područja");
    f->okButton()->click();
    settle();

    // The unit with 9: another field changed, the 9 stays.
    b->locate("3");
    f = runForm(b, Request::Change);
    ASSERT_NE(f, nullptr);
    // No button stands for 9, so the group looks the same as for 0. Saving must therefore not
    // derive the stored value from the buttons alone, or the 9 would turn into 0.
    for (QRadioButton* r : radios(f, "U2_PPO")) EXPECT_FALSE(r->isChecked());
    fill(f, "U2_MRA", "Tuzla");
    f->okButton()->click();
    settle();

    auto rows = exported("RPODAC");
    ASSERT_EQ(rows.size(), 3u);
    // The rows are units 3, 4 and 5: the kept 9, the chosen 2, and 0 where nothing was chosen.
    EXPECT_EQ(rows[0]["U2_PPO"], "9");
    EXPECT_EQ(rows[0]["U2_MRA"], "Tuzla");
    EXPECT_EQ(rows[1]["U2_NRA"], "Prodavnica Banja Luka");
    EXPECT_EQ(rows[1]["U2_PPO"], "2");
    EXPECT_EQ(rows[2]["U2_PPO"], "0");
}

TEST_F(Registers, TheArrowKeysInARadioGroupChooseTheButtonTheyMoveTo) {
    auto* b = openOnNewStation<BrowseRPODAC>();
    FormWindow* f = runForm(b, Request::Insert);
    ASSERT_NE(f, nullptr);
    fill(f, "U2_NRA", "Skladište Banja Luka");
    const auto area = radios(f, "U2_PPO");
    area[0]->setFocus(Qt::TabFocusReason); // Tab into the group chooses nothing
    settle();
    for (QRadioButton* r : area) EXPECT_FALSE(r->isChecked());
    struct Step {
        int key;
        int chosen; // 0-based
    };
    // Starting from the first button, Down goes to 1 and 2 and then wraps to 0. Up wraps back to
    // 2, Left goes to 1 like Up, and Right goes to 2 like Down.
    const Step steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 0} /* round to the first */,
                          {Qt::Key_Up, 2},   {Qt::Key_Left, 1}, {Qt::Key_Right, 2}};
    for (const Step& s : steps) {
        key(f, s.key);
        // Focus and choice must move together, and the other buttons must be unchecked after each
        // key.
        EXPECT_EQ(f->focusWidget(), area[static_cast<std::size_t>(s.chosen)]);
        for (std::size_t i = 0; i < area.size(); ++i) EXPECT_EQ(area[i]->isChecked(), int(i) == s.chosen) << i;
    }
    // From the third button, Up goes to the second: index 1 here, stored as position 2. This shows
    // that a choice made by keys alone reaches the record.
    key(f, Qt::Key_Up);
    f->okButton()->click();
    settle();
    auto rows = exported("RPODAC");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["U2_PPO"], "2") << "what the group showed chosen";
}

TEST_F(Registers, TheOptionsListShowsEveryFieldAndItsTabEntryTheHighlightedCode) {
    // The two options are given crosswise, 1 and 2 against 2 and 1, so a list that mixed up their
    // columns would show 2, 1 in the column checked below.
    addOptions(1, 1, 2);
    addOptions(4, 2, 1);
    auto* b = openOnNewStation<BrowseOPCIJE>();
    EXPECT_EQ(b->windowTitle(), "Opcije za preduzeće");
    EXPECT_EQ(headings(b),
              QStringList({"Pred.", "R.broj KUF", "R.broj KIF", "Blic zal. mal.", "Form.KIF-a", "Rob.u mal.",
                           "Disk.cijene", "Vrste fiskalnih printera", "Robno knjig.", "Form.NC", "Fakt.vel.", "Rezer",
                           "Obračun poreza na dohodak u FBiH po novom zakonu",
                           "Obračun poreza na dohodak u RS po novom zakonu", "Odlazni server - Outgoing Mail Sever",
                           "POP3 - Outgoing server (SMTP)"}));
    EXPECT_EQ(column(b, 1), QStringList({"1", "2"}));
    for (auto [button, caption] : {std::pair{b->viewButton(), "Vidi"}, {b->insertButton(), "Unos"},
                                   {b->changeButton(), "Promjena"}, {b->deleteButton(), "Brisanje"},
                                   {b->selectButton(), "Izbor"}, {b->closeButton(), "Zatvori"}}) {
        ASSERT_NE(button, nullptr) << caption;
        EXPECT_EQ(kit::declaredCaption(button), caption);
    }
    // The button exists, as its caption was just read, but stays hidden in a list opened on its
    // own.
    EXPECT_FALSE(b->selectButton()->isVisible());

    // The tab's entry follows the highlight and is no locator.
    EXPECT_EQ(b->tabs()->tabText(0), "Preduzeće");
    EXPECT_EQ(b->locatorEntry(0), nullptr);
    QLineEdit* shown = b->shownEntry(0);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isReadOnly());
    EXPECT_EQ(shown->text(), "1");
    // The keys are sent to the list, and the entry on the tab has to follow without having the
    // focus itself.
    b->list()->setFocus();
    key(b->list(), Qt::Key_Down);
    EXPECT_EQ(shown->text(), "4");
    key(b->list(), Qt::Key_Home);
    EXPECT_EQ(shown->text(), "1");

    // "Vidi" shows the record and writes nothing.
    b->list()->setCurrentRowIndex(1);
    b->viewButton()->click();
    settle();
    FormWindow* f = childOf(b);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Vidi");
    EXPECT_EQ(entryOf(f, "OP_PRE")->text(), "4");
    EXPECT_TRUE(entryOf(f, "OP_PRE")->isReadOnly());
    EXPECT_TRUE(entryOf(f, "OP_OSE")->isReadOnly());
    EXPECT_FALSE(f->findChild<QPushButton*>("OP_PRE_list")->isEnabled());
    EXPECT_TRUE(radios(f, "OP_OPC1")[1]->isChecked());
    // Read-only stops typing but not setText, so the form really holds a different text when OK is
    // pressed. The export below shows that viewing still leaves the record as it was.
    entryOf(f, "OP_OSE")->setText("smtp.example.ba");
    f->okButton()->click();
    settle();
    EXPECT_EQ(childOf(b), nullptr);
    EXPECT_TRUE(titles().empty());
    EXPECT_EQ(exported("OPCIJE").at(1)["OP_OSE"], "");
}

TEST_F(Registers, OptionsAreStoredAsTheRadioPositionsAndTheCheckBoxAsOneOrZero) {
    // The name has 27 characters, two more than the lookup display shows; "vo" is cut off below.
    addCompany(1, "Čelik-Žepče d.o.o. Sarajevo");
    auto* b = openOnNewStation<BrowseOPCIJE>();
    FormWindow* f = runForm(b, Request::Insert);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Dodavanje");
    EXPECT_EQ(f->tabs()->tabText(0), "Podaci");
    EXPECT_EQ(kit::declaredCaption(f->okButton()), "Upis");
    EXPECT_EQ(kit::declaredCaption(f->cancelButton()), "Izlaz");
    // The captions are listed in the order of the positions: "Automatski" is stored as 1 and
    // "Ručno" as 2.
    const std::pair<const char*, QStringList> groups[] = {
        {"OP_OPC1", {"Automatski", "Ručno"}},
        {"OP_OPC2", {"Automatski", "Ručno"}},
        {"OP_OPC3", {"Formiraju se zalihe", "Ne formiraju se zalihe"}},
        {"OP_OPC4", {"Da", "Ne"}},
        {"OP_OPC5", {"Da", "Ne"}},
        {"OP_OPC6", {"Automatski", "Ručno"}},
        {"OP_OPC9", {"Da", "Ne"}},
        {"OP_OPC10", {"Cijena i ukupna vrijednost su usklađene", "Cijena = ukupna vrijednost/količinu"}}};
    for (const auto& [field, want] : groups) EXPECT_EQ(captions(f, field), want) << field;
    EXPECT_EQ(qobject_cast<QGroupBox*>(f->control("OP_OPC1"))->title(), "Redni broj KUF na unosu sloga");
    EXPECT_EQ(qobject_cast<QGroupBox*>(f->control("OP_OPC4"))->title(), "Automatsko formiranje KIF-a ");
    // The form has no control for these four fields, and control() answers null for them.
    for (const char* none : {"OP_OPC7", "OP_OPC8", "OP_OPC12", "OP_OPC13"}) EXPECT_EQ(f->control(none), nullptr) << none;
    // The group box around the mail settings belongs to no field, so it is reached as the parent
    // of one of its entries. The second entry must have the same parent.
    auto* box = entryOf(f, "OP_OSE")->parentWidget();
    ASSERT_TRUE(qobject_cast<QGroupBox*>(box));
    EXPECT_EQ(qobject_cast<QGroupBox*>(box)->title(), "Konfiguracija e-mail za slanje podataka putem e.mail-a");
    EXPECT_EQ(entryOf(f, "OP_POR")->parentWidget(), box);
    EXPECT_EQ(entryOf(f, "OP_OSE")->maxLength(), 59);
    auto* smtp = qobject_cast<QCheckBox*>(f->control("OP_OPC11"));
    ASSERT_NE(smtp, nullptr);
    EXPECT_EQ(smtp->text(), "SMTP Olazni server (samo ako se koristi e-mail: GMAIL)");

    typeAndAccept(f, "OP_PRE", "1");
    EXPECT_EQ(childOf(f), nullptr);
    EXPECT_EQ(f->lookupDisplay("OP_PRE")->text(), "Čelik-Žepče d.o.o. Saraje"); // 25 characters
    // Enter went past "..." to the first option.
    EXPECT_EQ(f->focusWidget(), radios(f, "OP_OPC1").front());
    // Three groups get a choice and the rest are left alone, so that both chosen positions and
    // untouched zeros can be checked in the record.
    choose(f, "OP_OPC1", 1);
    choose(f, "OP_OPC2", 1);
    choose(f, "OP_OPC10", 2);
    smtp->click();
    fill(f, "OP_OSE", "smtp.gmail.com");
    f->okButton()->click();
    settle();
    EXPECT_EQ(childOf(b), nullptr);

    auto rows = exported("OPCIJE");
    ASSERT_EQ(rows.size(), 1u);
    // Just the listed fields are compared. Options 3, 4 and 9 had no button chosen and stay 0; the
    // unfilled mail entry is exported as empty text.
    const std::map<std::string, std::string> want = {
        {"OP_PRE", "1"}, {"OP_OPC1", "1"}, {"OP_OPC2", "1"}, {"OP_OPC3", "0"}, {"OP_OPC4", "0"}, {"OP_OPC9", "0"},
        {"OP_OPC10", "2"}, {"OP_OPC11", "1"}, {"OP_OSE", "smtp.gmail.com"}, {"OP_POR", ""}};
    for (const auto& [field, value] : want) EXPECT_EQ(rows[0][field], value) << field;

    // Cleared again, the check box stores 0; a second record of the company is refused.
    f = runForm(b, Request::Change);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Promjena");
    EXPECT_TRUE(qobject_cast<QCheckBox*>(f->control("OP_OPC11"))->isChecked());
    // A click toggles the box, and it was just seen checked, so this clears it.
    qobject_cast<QCheckBox*>(f->control("OP_OPC11"))->click();
    f->okButton()->click();
    settle();
    EXPECT_EQ(exported("OPCIJE").at(0)["OP_OPC11"], "0");
    f = runForm(b, Request::Insert);
    ASSERT_NE(f, nullptr);
    // Company 1 exists and passes the lookup, so the refusal comes from the key when saving.
    typeAndAccept(f, "OP_PRE", "1");
    choose(f, "OP_OPC1", 2);
    f->okButton()->click();
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({"Duplicate Key Error"}));
    // The very same form must still be open, with the second button still chosen, so that the user
    // can correct the code.
    ASSERT_EQ(childOf(b), f);
    EXPECT_TRUE(radios(f, "OP_OPC1")[1]->isChecked());
    EXPECT_EQ(records(data().OPC), 1);
}

TEST_F(Registers, AnUnknownCompanyOpensTheCompaniesAndCodeZeroNeedsNone) {
    // Company 2 is left out on purpose: it is the unknown code, and the list then opens on 3, the
    // next one up.
    addCompany(1, "Alfa");
    addCompany(3, "Gama");
    auto* b = openOnNewStation<BrowseOPCIJE>();
    FormWindow* f = runForm(b, Request::Insert);
    ASSERT_NE(f, nullptr);
    QLineEdit* code = entryOf(f, "OP_PRE");
    EXPECT_EQ(code->maxLength(), 2);

    // Unknown: the list opens near the code; closed without a pick, the
    // cursor is back on the code and the form stays open.
    typeAndAccept(f, "OP_PRE", "2");
    auto* list = childOf<BrowsePPODAC>(f);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->selectButton()->isVisible());
    EXPECT_EQ(current(list, 1), "3");
    EXPECT_EQ(list->focusWidget(), list->list()); // the Enter that accepted the code stays out of the list
    key(list->list(), Qt::Key_Escape);
    EXPECT_EQ(childOf(f), nullptr);
    EXPECT_FALSE(f->isFinished());
    EXPECT_EQ(f->focusWidget(), code);
    EXPECT_EQ(code->text(), "2");

    // OK with the unknown code: the list again, nothing saved.
    f->okButton()->click();
    settle();
    list = childOf<BrowsePPODAC>(f);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(records(data().OPC), 0);
    // A pick replaces the code and names the company.
    list->list()->setCurrentRowIndex(0);
    list->selectButton()->click();
    settle();
    EXPECT_EQ(code->text(), "1");
    EXPECT_EQ(f->lookupDisplay("OP_PRE")->text(), "Alfa");

    // F4 in the code opens the list too.
    code->setFocus();
    QTest::keyClick(code, Qt::Key_F4);
    settle();
    list = childOf<BrowsePPODAC>(f);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(current(list, 1), "1");
    list->closeButton()->click();
    settle();

    // Code 0 is saved without a lookup.
    typeAndAccept(f, "OP_PRE", "0");
    EXPECT_EQ(childOf(f), nullptr);
    // "Alfa" from the earlier pick must be gone, or the form would show a company's name beside
    // code 0.
    EXPECT_TRUE(f->lookupDisplay("OP_PRE")->text().isEmpty());
    choose(f, "OP_OPC2", 2);
    f->okButton()->click();
    settle();
    EXPECT_EQ(childOf(b), nullptr);
    EXPECT_TRUE(titles().empty());
    auto rows = exported("OPCIJE");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["OP_PRE"], "0");
    EXPECT_EQ(rows[0]["OP_OPC2"], "2");
}

TEST_F(Registers, OptionsAskChangesWillBeLostAndRecallWithCtrlH) {
    addCompany(5, "Delta");
    auto* b = openOnNewStation<BrowseOPCIJE>();
    FormWindow* f = runForm(b, Request::Insert);
    ASSERT_NE(f, nullptr);
    typeAndAccept(f, "OP_PRE", "5");
    // This saved text is what the history key brings back in the next form.
    fill(f, "OP_POR", "pop.delta.ba");
    f->okButton()->click();
    settle();

    f = runForm(b, Request::Insert);
    ASSERT_NE(f, nullptr);
    QLineEdit* por = entryOf(f, "OP_POR");
    por->setFocus();
    // The new form recalls the mail entry of the record saved before it, although nothing has been
    // typed here yet.
    QTest::keyClick(por, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(por->text(), "pop.delta.ba");
    // The recalled text counts as a change, so Cancel asks first. With No the same form stays
    // open.
    sink.sink.answers = {Button::No};
    f->cancelButton()->click();
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({"Changes will be lost!"}));
    ASSERT_EQ(childOf(b), f);
    // Escape takes the same way as Cancel and asks again; with Yes the form closes, and the first
    // record remains the single one.
    sink.sink.answers = {Button::Yes};
    key(f, Qt::Key_Escape);
    EXPECT_EQ(childOf(b), nullptr);
    EXPECT_EQ(records(data().OPC), 1);
}

TEST_F(Registers, TheMenuStartsCompaniesUnitsOptionsAndGoodsAccounts) {
    // The items are found by their exact captions, so the blank at the end of "Konfiguracija " is
    // needed.
    for (const char* item : {"Preduzeća", "Radne jedinice", "Konfiguracija ", "Odgovorno lice za PDV prijavu"}) {
        QAction* a = frame->item(QString::fromUtf8(item));
        ASSERT_NE(a, nullptr) << item;
        EXPECT_TRUE(a->isEnabled()) << item;
        // Counted anew for every item, because the windows opened by the earlier ones stay open.
        const auto before = kit::KitWindow::openWindows().size();
        a->trigger();
        settle();
        auto open = kit::KitWindow::openWindows();
        ASSERT_EQ(open.size(), before + 1) << item;
        // The new window is expected last in the list of open windows, and the menu action's
        // object name must be the name of the procedure it starts.
        EXPECT_EQ(open.back()->procedure(), a->objectName().toStdString());
    }
    // Looks at the types as well as the names: one window each for companies, units and options,
    // all still open at the end.
    EXPECT_EQ(windowsOf<BrowsePPODAC>().size(), 1u);
    EXPECT_EQ(windowsOf<BrowseRPODAC>().size(), 1u);
    EXPECT_EQ(windowsOf<BrowseOPCIJE>().size(), 1u);
}

} // namespace
} // namespace tolvera::test
