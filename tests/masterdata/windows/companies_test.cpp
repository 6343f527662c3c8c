// Companies: the list every company lookup opens and the form that keeps
// what the books, the e-books and the VAT return read of a company.
#include <QPlainTextEdit>

#include "shell/windows/mnemonics.h"
#include "masterdata/windows/BrowsePPODAC.h"
#include "masterdata/windows/UpdatePPODAC.h"
#include "shell/windows/register_fixture.h"

namespace tolvera::test {
namespace {

using kit::BrowseWindow;
using kit::FormWindow;

// Works the company list and its form through their widgets and checks what ends up in the PPODAC
// file, read back by key or from an export. A test seeds records first, since the list is opened
// on them, then gets the form from runForm with the request it wants. The helpers and the tests
// share the record buffer data().PPO, so the helpers here open and clear it before use and close
// it after. Message boxes are answered from sink.sink.answers, which is filled before the click
// that raises the question.
class Companies : public RegisterTest {
protected:
    // A company with the fields the list cuts.
    void addCompany(std::int32_t code, const std::string& name, const std::string& taxNo, const std::string& org) {
        // Stores the record with code and name; the rest of this helper only adds fields to it, so
        // this has to come first.
        RegisterTest::addCompany(code, name);
        auto& f = data().PPO;
        f.open();
        f.clear();
        f.U1_PRE = code;
        // The fetch loads the stored record into the cleared buffer. Without it the update would
        // have no name to carry over, only the fields set here.
        ASSERT_TRUE(f.fetch(PPODAC::KeyU1_PRE));
        f.U1_POB = taxNo;
        // The field holds code page 1250 text, so the UTF-8 argument is converted; the dereference
        // requires text that this page can represent.
        f.U1_ORG = *toCp1250(org);
        ASSERT_TRUE(f.update());
        f.close();
    }
    using RegisterTest::addCompany;
    bool company(std::int32_t code, PPODAC* out = nullptr) {
        auto& f = data().PPO;
        f.open();
        f.clear();
        f.U1_PRE = code;
        const bool ok = f.fetch(PPODAC::KeyU1_PRE);
        // The copy is taken while the buffer still holds the fetched record. When the code isn't
        // found, out keeps what the caller had in it.
        if (ok && out) *out = f.rec();
        f.close();
        return ok;
    }
};

TEST_F(Companies, TheListShowsItsColumnsCutAsDeclaredAndLocatesByCode) {
    // The codes leave gaps on purpose: 8 is missing, so locating it has to land on 12. The middle
    // record, row 1 in the checks below, carries the texts that are too long for their columns.
    addCompany(1, "Alfa");
    addCompany(7, "Trgovinsko preduzeće Šipad-Čelik Žepče", "4200000000013", "Centrala\r\nPoslovnica Tuzla");
    addCompany(12, "Zeta");
    auto* b = openOnNewStation<BrowsePPODAC>();
    EXPECT_EQ(b->windowTitle(), "Preduzeća");
    ASSERT_EQ(b->tabs()->count(), 1);
    EXPECT_EQ(b->tabs()->tabText(0), "Preduzeće");
    EXPECT_EQ(headings(b), QStringList({"Država", "Pred.", "Naziv preduzeća", "Sjedište", "Banka", "Institucija reg.",
                                        "Broj registracije", "Organizacione jedinice", "Identifikacioni broj",
                                        "Poreski broj", "Telefoni:", "Fax:", "Email", "Veb"}));
    // The order is by number: sorted as text, 12 would come before 7.
    EXPECT_EQ(column(b, 1), QStringList({"1", "7", "12"}));
    // The name to its first 25 characters, the tax number to its first 10.
    EXPECT_EQ(cell(b, 1, 2), "Trgovinsko preduzeće Šipa");
    EXPECT_EQ(cell(b, 1, 9), "4200000000");
    // The CR LF pair stored between the two units shows as a single space in the cell.
    EXPECT_EQ(cell(b, 1, 7), "Centrala Poslovnica Tuzla");
    EXPECT_EQ(b->insertButton()->text(), "&Upis");
    EXPECT_EQ(b->changeButton()->text(), "&Promjena");
    EXPECT_EQ(b->deleteButton()->text(), "&Brisanje");
    EXPECT_EQ(kit::declaredCaption(b->closeButton()), "Zatvori");
    // This list has no view button at all, whereas the select button exists and is merely hidden.
    EXPECT_EQ(b->viewButton(), nullptr);
    EXPECT_FALSE(b->selectButton()->isVisible());

    // The locator takes two digits and goes to the first code at or after.
    QLineEdit* loc = b->locatorEntry(0);
    ASSERT_NE(loc, nullptr);
    EXPECT_EQ(loc->maxLength(), 2);
    // The cases run in order on one list. 7 is an exact hit, 8 falls between 7 and 12 and goes on
    // to 12, and 1 must then go back up from 12, so the search can't start at the current row.
    for (auto [typed, at] : {std::pair{"7", "7"}, {"8", "12"}, {"1", "1"}}) {
        b->locate(typed);
        EXPECT_EQ(current(b, 1), at) << typed;
    }
}

// Follows one insert from keystrokes to the stored record and on to the export. The values checked
// at the end depend on the limits met on the way, such as the code 123 becoming 12.
TEST_F(Companies, WhatIsTypedOnTheThreeTabsIsStoredAndExportedExactly) {
    auto* b = openOnNewStation<BrowsePPODAC>();
    FormWindow* f = runForm(b, Request::Insert);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Dodavanje");
    ASSERT_EQ(f->tabs()->count(), 3);
    EXPECT_EQ(f->tabs()->tabText(0), "Pidaci-1");
    EXPECT_EQ(f->tabs()->tabText(1), "Podaci-2");
    EXPECT_EQ(f->tabs()->tabText(2), "Organizacione jedinice");
    EXPECT_EQ(prompts(f, 0), QStringList({"&Država:", "&Preduzeće:", "&Naziv preduzeća:", "&Sjedište:", "&Banka:",
                                          "Institucija reg.", "Broj registracije:"}));
    EXPECT_EQ(prompts(f, 1), QStringList({"Identifikacioni broj:", "&Poreski broj:", "&Telefoni:", "&Fax:", "&Veb:", "&Email:"}));
    EXPECT_EQ(prompts(f, 2), QStringList({"Organizacione jedinice"}));
    EXPECT_EQ(kit::declaredCaption(f->okButton()), "Upis");
    EXPECT_EQ(kit::declaredCaption(f->cancelButton()), "Zatvori");
    EXPECT_EQ(f->focusWidget(), entryOf(f, "U1_DRZ"));

    // Input limits: the entry's picture, narrower than some fields.
    const std::pair<const char*, int> limits[] = {{"U1_DRZ", 6}, {"U1_PRE", 2}, {"U1_NPR", 25}, {"U1_MPR", 20},
                                                  {"U1_SIB", 6}, {"U1_SU1", 50}, {"U1_SU2", 40}, {"U1_MBR", 25},
                                                  {"U1_POB", 15}, {"U1_TEL", 50}, {"U1_FAX", 50}, {"U1_VEB", 30},
                                                  {"U1_EMA", 50}};
    for (auto [field, limit] : limits) EXPECT_EQ(entryOf(f, field)->maxLength(), limit) << field;

    // Typed as a user does, into the field the cursor is in: Enter goes
    // from field to field and on from the last field of a tab to the next.
    const std::pair<const char*, const char*> typed[] = {
        {"U1_DRZ", "1"}, {"U1_PRE", "123"}, {"U1_NPR", "Trgovina i usluge Sarajevo d.o.o."}, {"U1_MPR", "Sarajevo"},
        {"U1_SIB", "3"}, {"U1_SU1", "Opcinski sud"}, {"U1_SU2", "065-0-Reg-1234"}, {"U1_MBR", "4200000000013"},
        {"U1_POB", "4200000000013"}, {"U1_TEL", "033/123-456"}, {"U1_FAX", "033/123-457"}, {"U1_VEB", "www.celik.ba"},
        {"U1_EMA", "info@celik.ba"}};
    for (auto [field, text] : typed) {
        // The rows of the table are in the form's field order, so this check proves that the last
        // Enter moved on correctly. It stops the test on a miss, because later text would land in
        // the wrong field.
        ASSERT_EQ(f->focusWidget(), entryOf(f, field)) << field;
        type(f, text);
        key(f, Qt::Key_Return);
    }
    // Thirteen entries are behind: seven on the first tab and six on the second. Enter in U1_EMA,
    // the last of them, opened the third tab.
    EXPECT_EQ(f->tabs()->currentIndex(), 2);
    auto* org = qobject_cast<QPlainTextEdit*>(f->control("U1_ORG"));
    ASSERT_NE(org, nullptr);
    EXPECT_EQ(f->focusWidget(), org);
    QTest::keyClicks(org, "Centrala");
    QTest::keyClick(org, Qt::Key_Return); // a new line, not the next field
    QTest::keyClicks(org, "Poslovnica Tuzla");
    EXPECT_EQ(org->toPlainText(), "Centrala\nPoslovnica Tuzla");
    EXPECT_EQ(entryOf(f, "U1_PRE")->text(), "12"); // the third digit went nowhere
    EXPECT_EQ(entryOf(f, "U1_NPR")->text(), "Trgovina i usluge Sarajev");
    // The cut name is replaced by one with letters outside ASCII, so that the record and the
    // export below also prove the conversion both ways.
    fill(f, "U1_NPR", "Čelik-Žepče d.o.o.");
    // Up from the first field of a tab goes back to the last of the one before.
    entryOf(f, "U1_MBR")->setFocus();
    f->tabs()->setCurrentIndex(1);
    QTest::keyClick(entryOf(f, "U1_MBR"), Qt::Key_Up);
    EXPECT_EQ(f->tabs()->currentIndex(), 0);
    EXPECT_EQ(f->focusWidget(), entryOf(f, "U1_SU2"));

    f->okButton()->click();
    settle();
    EXPECT_EQ(childOf(b), nullptr);
    EXPECT_TRUE(titles().empty());
    PPODAC c;
    ASSERT_TRUE(company(12, &c));
    EXPECT_EQ(c.U1_NPR.utf8(), "Čelik-Žepče d.o.o.");
    EXPECT_EQ(c.U1_ORG.utf8(), "Centrala\nPoslovnica Tuzla"); // a line break is one character
    // After the save the list stands on the new record.
    EXPECT_EQ(current(b, 1), "12");

    auto rows = exported("PPODAC");
    ASSERT_EQ(rows.size(), 1u);
    // U1_ADR and U1_OPS have no entry on this form, so an insert leaves them blank and zero.
    const std::map<std::string, std::string> want = {
        {"U1_DRZ", "1"}, {"U1_PRE", "12"}, {"U1_NPR", "Čelik-Žepče d.o.o."}, {"U1_MPR", "Sarajevo"}, {"U1_SIB", "3"},
        {"U1_SU1", "Opcinski sud"}, {"U1_SU2", "065-0-Reg-1234"}, {"U1_MBR", "4200000000013"},
        {"U1_POB", "4200000000013"}, {"U1_TEL", "033/123-456"}, {"U1_FAX", "033/123-457"}, {"U1_VEB", "www.celik.ba"},
        {"U1_EMA", "info@celik.ba"}, {"U1_ORG", "Centrala\nPoslovnica Tuzla"}, {"U1_ADR", ""}, {"U1_OPS", "0"}};
    for (const auto& [field, value] : want) EXPECT_EQ(rows[0][field], value) << field;
}

TEST_F(Companies, ASecondCompanyWithACodeIsRefusedAndTheFormKeepsWhatWasTyped) {
    addCompany(4, "Prva");
    auto* b = openOnNewStation<BrowsePPODAC>();
    FormWindow* f = runForm(b, Request::Insert);
    ASSERT_NE(f, nullptr);
    fill(f, "U1_PRE", "4");
    fill(f, "U1_NPR", "Druga");
    f->okButton()->click();
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({"Duplicate Key Error"}));
    EXPECT_NE(sink.sink.texts().at(0).find("PPO:KeyU1_PRE"), std::string::npos);
    // The refusal leaves the same form object open, so f stays usable for the correction.
    ASSERT_EQ(childOf(b), f);
    EXPECT_EQ(entryOf(f, "U1_NPR")->text(), "Druga");
    EXPECT_EQ(records(data().PPO), 1);

    // Corrected, it saves; the cancel question of this form is "Save Record".
    fill(f, "U1_PRE", "5");
    // Drops the duplicate key message, so that titles() below holds only the question asked by the
    // cancel button.
    sink.sink.clear();
    sink.sink.answers = {Button::Yes};
    f->cancelButton()->click();
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({"Save Record"}));
    // Yes to the cancel question stores the record just as the OK button would.
    EXPECT_TRUE(company(5));

    // The history key here is Ctrl with the key of code DE, not Ctrl+H.
    f = runForm(b, Request::Insert);
    ASSERT_NE(f, nullptr);
    QLineEdit* name = entryOf(f, "U1_NPR");
    name->setFocus();
    QTest::keyClick(name, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(name->text().isEmpty());
    QTest::keyClick(name, Qt::Key_Apostrophe, Qt::ControlModifier);
    // The recalled name is the one from the form just saved, which was typed before the refusal
    // and never typed again.
    EXPECT_EQ(name->text(), "Druga");
}

TEST_F(Companies, StoredValuesWiderThanTheirEntriesSurviveAChangeOfAnotherField) {
    const std::string longName = "Trgovinsko preduzeće Šipad-Čelik Ž"; // 34 of the field's 35
    auto& p = data().PPO;
    p.open();
    p.clear();
    p.U1_PRE = 3;
    // In code page 1250 each letter is one byte, so the 34 characters fit the field. As UTF-8 the
    // four accented letters would take two bytes each, 38 in all, and not fit.
    p.U1_NPR = *toCp1250(longName);
    p.U1_POB = "4200000000013-PDV-00001"; // 23 of 25; the entry takes 15
    p.U1_ADR = "Titova 1";                // on no form
    ASSERT_TRUE(p.insert());
    p.close();
    auto* b = openOnNewStation<BrowsePPODAC>();
    FormWindow* f = runForm(b, Request::Change);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Promjena");
    QLineEdit* name = entryOf(f, "U1_NPR");
    EXPECT_EQ(name->text().toStdString(), longName); // shown whole
    // Typing can't make it longer; shortened, it keeps to the entry's 25.
    name->setFocus();
    // Puts the cursor at the end with nothing selected. Over a selection the typed letter would
    // replace text instead of trying to lengthen it.
    name->end(false);
    QTest::keyClicks(name, "x");
    EXPECT_EQ(name->text().toStdString(), longName);
    // Changes a field unrelated to the long ones, so the save has something to write while they
    // must come through untouched.
    fill(f, "U1_TEL", "033/999-999");
    f->okButton()->click();
    settle();
    PPODAC c;
    ASSERT_TRUE(company(3, &c));
    EXPECT_EQ(c.U1_NPR.utf8(), longName);
    // This field does have an entry on the form, yet its 23 characters aren't cut to the entry's
    // 15 on saving.
    EXPECT_EQ(c.U1_POB, "4200000000013-PDV-00001");
    EXPECT_EQ(c.U1_ADR, "Titova 1");
    EXPECT_EQ(c.U1_TEL, "033/999-999");

    f = runForm(b, Request::Change);
    ASSERT_NE(f, nullptr);
    name = entryOf(f, "U1_NPR");
    name->setFocus();
    name->end(false);
    // 34 characters less 14 leave 20. Of the ten letters typed next only five fit, which gives 25.
    for (int i = 0; i < 14; ++i) QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClicks(name, "abcdefghij");
    EXPECT_EQ(name->text().size(), 25);
}

TEST_F(Companies, ViewShowsUpitAndWritesNothingWhateverIsTyped) {
    addCompany(2, "Beta");
    auto* b = openOnNewStation<BrowsePPODAC>();
    FormWindow* f = runForm(b, Request::View);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Upit");
    QLineEdit* name = entryOf(f, "U1_NPR");
    EXPECT_TRUE(name->isReadOnly());
    // Read-only stops the user's editing but not setText, so the entry now differs from the
    // record. That makes the OK below a real test that View stores nothing.
    name->setText("Promijenjeno");
    f->okButton()->click();
    settle();
    EXPECT_EQ(childOf(b), nullptr);
    EXPECT_TRUE(titles().empty());
    PPODAC c;
    ASSERT_TRUE(company(2, &c));
    EXPECT_EQ(c.U1_NPR, "Beta");
}

TEST_F(Companies, BadInputIsNamedAndNothingIsSaved) {
    // The message names what is wrong.
    struct Case {
        const char* field;
        QString text;
        const char* says;
    };
    // Three kinds of bad value: a letter that code page 1250 lacks, a text where a number belongs,
    // and a negative code.
    const Case cases[] = {
        {"U1_NPR", QString::fromUtf8("Ωmega"), "Ω"},
        {"U1_PRE", "x", "x"},
        {"U1_SIB", "-4", "-4"},
    };
    auto* b = openOnNewStation<BrowsePPODAC>();
    for (const Case& c : cases) {
        FormWindow* f = runForm(b, Request::Insert);
        ASSERT_NE(f, nullptr);
        // A good code goes in first so that the case's own field is the only thing wrong. In the
        // U1_PRE case the next line overwrites it.
        fill(f, "U1_PRE", "9");
        fill(f, c.field, c.text);
        // Clears the cancel question of the previous round, so the single message expected below
        // comes from this OK.
        sink.sink.clear();
        f->okButton()->click();
        settle();
        ASSERT_EQ(sink.sink.texts().size(), 1u) << c.field;
        EXPECT_NE(sink.sink.texts()[0].find(c.says), std::string::npos) << sink.sink.texts()[0];
        EXPECT_EQ(childOf(b), f);
        // The cursor is put in the field at fault, ready for correction.
        EXPECT_EQ(f->focusWidget(), f->control(c.field)) << c.field;
        EXPECT_EQ(records(data().PPO), 0);
        // No discards the input and closes the form, so the next round starts from a list with no
        // form open and a file still empty.
        sink.sink.answers = {Button::No};
        f->cancelButton()->click();
        settle();
        ASSERT_EQ(childOf(b), nullptr);
    }
}

} // namespace
} // namespace tolvera::test
