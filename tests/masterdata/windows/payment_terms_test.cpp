// Payment terms of the partners: their list and form, the partner code
// looked up in the partners, and the interest rate's limits.
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "shell/windows/mnemonics.h"
#include "masterdata/windows/BrowseKOMITS.h"
#include "masterdata/windows/BrowsePKOMIT.h"
#include "masterdata/windows/UpdateKOMITS.h"
#include "masterdata/windows/partners_fixture.h"

namespace tolvera::test {
namespace {

using namespace kit;

class PaymentTerms : public PartnersTest {
protected:
    // Partners 5, 15 and 25 exist in every test here. The gaps matter: codes such as 10 are
    // unknown and have a neighbour on both sides.
    void SetUp() override {
        PartnersTest::SetUp();
        for (const Partner& p : {Partner{5, 0, 0, 0, "Ćilim d.o.o."}, Partner{15, 0, 0, 0, "Šumarija Žepče"},
                                 Partner{25, 0, 0, 0, "Đerdan"}})
            add(p);
    }
    // Opens a fresh list, keeps it in terms and clicks the button that belongs to the request;
    // anything but Insert and Change means viewing. The events are settled before the child is
    // looked up, and the result is checked against null by callers that go on to use it.
    FormWindow* formFor(Request rq) {
        terms = openOnNewStation<BrowseKOMITS>();
        switch (rq) {
        case Request::Insert: terms->insertButton()->click(); break;
        case Request::Change: terms->changeButton()->click(); break;
        default: terms->viewButton()->click(); break;
        }
        settle();
        return childOf(terms);
    }
    // Null until formFor has run. The tests then reopen further forms from this same list, so it
    // must stay open between them.
    BrowseKOMITS* terms = nullptr;
};

TEST_F(PaymentTerms, ListInPartnerOrderWithItsColumnsAndButtons) {
    // Added as 25, 5, 15, so the order 5, 15, 25 expected below comes from the list and not from
    // the order of entry.
    addTerms(25, 30, 60, 1250);
    addTerms(5, 0, 15, -325);
    addTerms(15, 999999999, 7, 99999);
    auto* b = openOnNewStation<BrowseKOMITS>();
    EXPECT_EQ(b->windowTitle(), "Podaci za valute");
    ASSERT_EQ(b->tabs()->count(), 1);
    EXPECT_EQ(b->tabs()->tabText(0), "Šifra komitenta");
    EXPECT_EQ(headings(b), QStringList({"Šifra", "Val.dani kupac", "Val.dani DOB.", "Kam.stopa"}));
    EXPECT_EQ(column(b, 0), QStringList({"5", "15", "25"}));
    EXPECT_EQ(column(b, 1), QStringList({"0", "999999999", "30"}));
    // The rate with a decimal comma.
    EXPECT_EQ(column(b, 3), QStringList({"-3,25", "999,99", "12,50"}));
    EXPECT_EQ(kit::declaredCaption(b->viewButton()), "Vidi");
    EXPECT_EQ(kit::declaredCaption(b->insertButton()), "Upis");
    EXPECT_EQ(kit::declaredCaption(b->changeButton()), "Promjena");
    EXPECT_EQ(kit::declaredCaption(b->deleteButton()), "Brisanje");
    EXPECT_EQ(kit::declaredCaption(b->closeButton()), "Zatvovi");
    EXPECT_EQ(b->selectButton(), nullptr);
    // There is no 6, so the highlight goes to the next higher code. The comparison is numeric: as
    // text, "15" would come before "6".
    b->locate("6");
    EXPECT_EQ(current(b, 0), "15");
}

TEST_F(PaymentTerms, NewTermsLookUpThePartnerAndAreExportedAsTyped) {
    FormWindow* f = formFor(Request::Insert);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->procedure(), "UpdateKOMITS");
    EXPECT_EQ(f->windowTitle(), "Record Will Be Added");
    EXPECT_EQ(f->tabs()->tabText(0), "Podaci");
    EXPECT_EQ(kit::declaredCaption(f->okButton()), "Upis");
    EXPECT_EQ(kit::declaredCaption(f->cancelButton()), "Izlaz");
    // Seven characters for the rate are just enough for "-999,99", with its sign and comma; nine
    // for the days hold 999999999.
    const std::pair<const char*, int> limits[] = {{"KOM_SPA", 6}, {"KOM_VAL", 9}, {"KOM_VA1", 9}, {"KOM_STP", 7}};
    for (const auto& [field, n] : limits) EXPECT_EQ(entryOf(f, field)->maxLength(), n) << field;

    // An unknown partner opens the partner list for selection, near the code.
    fill(f, "KOM_SPA", "10");
    key(f, Qt::Key_Return);
    auto* sel = childOf<BrowsePKOMIT>(f);
    ASSERT_NE(sel, nullptr);
    EXPECT_TRUE(sel->selectButton()->isVisible());
    EXPECT_EQ(&sel->st(), &f->st()); // on the form's station
    // With 10 missing, the list stands on 15, the next code up. The code is in column 3 of this
    // list.
    EXPECT_EQ(current(sel, 3), "15");
    sel->selectButton()->click();
    settle();
    EXPECT_EQ(entryOf(f, "KOM_SPA")->text(), "15");
    EXPECT_EQ(f->lookupDisplay("KOM_SPA")->text(), "Šumarija Žepče");
    EXPECT_EQ(f->focusWidget(), f->control("KOM_SPA"));

    fill(f, "KOM_VAL", "30");
    fill(f, "KOM_VA1", "45");
    // Typed with a comma and one decimal, the rate is exported below with a point and two
    // decimals, as 12.50.
    fill(f, "KOM_STP", "12,5");
    f->okButton()->click();
    settle();
    EXPECT_TRUE(ended(f));
    EXPECT_TRUE(titles().empty());
    auto rows = exported("KOMITS");
    ASSERT_EQ(rows.size(), 1u);
    // The whole record is compared, so an additional exported field would fail the test as well as
    // a wrong value.
    EXPECT_EQ(rows[0], (std::map<std::string, std::string>{{"KOM_SPA", "15"}, {"KOM_VAL", "30"}, {"KOM_VA1", "45"}, {"KOM_STP", "12.50"}}));
    EXPECT_EQ(current(terms, 0), "15");

    // A second record for the same partner is a duplicate.
    terms->insertButton()->click();
    settle();
    f = childOf(terms);
    ASSERT_NE(f, nullptr);
    fill(f, "KOM_SPA", "15");
    // Partner 15 exists, so the lookup accepts the code; the duplicate comes to light when OK
    // tries to save.
    key(f, Qt::Key_Return);
    fill(f, "KOM_STP", "-0,75");
    f->okButton()->click();
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({"Duplicate Key Error"}));
    ASSERT_FALSE(f->isFinished());
    EXPECT_EQ(entryOf(f, "KOM_STP")->text(), "-0,75");
    // Just the code is corrected. The rate typed before the refusal stays in the form and is saved
    // with partner 25.
    fill(f, "KOM_SPA", "25");
    key(f, Qt::Key_Return);
    f->okButton()->click();
    settle();
    EXPECT_TRUE(ended(f));
    rows = exported("KOMITS");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]["KOM_STP"], "-0.75");
}

// One refused entry: the field, the text typed into it, and a part of the message that must
// appear.
struct BadTerms {
    const char* field;
    const char* text;
    const char* says;
};

TEST_F(PaymentTerms, ARateBeyond999Comma99OrAPartnerNotInTheRegisterIsRefused) {
    // 1000 and -1000 test the limit on both sides. "999,999" has seven characters and so fits the
    // entry, which leaves its third decimal as the reason for refusal.
    const BadTerms cases[] = {
        {"KOM_STP", "1000", "do 999,99"},
        {"KOM_STP", "-1000", "do 999,99"},
        {"KOM_STP", "999,999", "2 decimale"},
        {"KOM_STP", "12x", "Pogrešan broj"},
        {"KOM_VAL", "-3", "Negativan"},
        // A code typed and never looked up (OK pressed straight away).
        {"KOM_SPA", "0", "Šifra komitenta mora biti upisana."},
    };
    for (const BadTerms& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        // Emptied for each case, because exactly one message is counted after OK.
        sink.sink.clear();
        FormWindow* f = formFor(Request::Insert);
        ASSERT_NE(f, nullptr);
        // A valid partner is looked up first, so that the entry under test is the one thing wrong.
        // In the last case 0 then replaces the 5 without Enter, and saving has to check the code
        // itself.
        fill(f, "KOM_SPA", "5");
        key(f, Qt::Key_Return);
        fill(f, c.field, QString::fromUtf8(c.text));
        f->okButton()->click();
        settle();
        ASSERT_EQ(sink.sink.texts().size(), 1u);
        EXPECT_NE(sink.sink.texts()[0].find(c.says), std::string::npos) << sink.sink.texts()[0];
        EXPECT_FALSE(f->isFinished());
        // The cursor goes to the refused entry, and the table stays empty in all the cases.
        EXPECT_EQ(f->focusWidget(), f->control(c.field));
        EXPECT_EQ(records(data().KOM), 0);
        // The answer has to be ready before the click, since the question about lost changes comes
        // up while Cancel is being handled.
        sink.sink.answers = {Button::Yes};
        f->cancelButton()->click();
        settle();
        terms->closeButton()->click();
        settle();
    }
    // The largest rate is taken.
    FormWindow* f = formFor(Request::Insert);
    fill(f, "KOM_SPA", "5");
    key(f, Qt::Key_Return);
    fill(f, "KOM_STP", "-999,99");
    f->okButton()->click();
    settle();
    EXPECT_TRUE(ended(f));
    EXPECT_EQ(exported("KOMITS").at(0)["KOM_STP"], "-999.99");

    // A partner deleted meanwhile is refused on saving.
    terms->insertButton()->click();
    settle();
    f = childOf(terms);
    fill(f, "KOM_SPA", "25");
    key(f, Qt::Key_Return);
    EXPECT_EQ(f->lookupDisplay("KOM_SPA")->text(), "Đerdan");
    // The partner is removed behind the open form, after its name was already found. The key field
    // is set, the record fetched by that key, and the fetched record removed.
    auto& p = data().PKO;
    p.open();
    p.clear();
    p.U3_SPA = 25;
    ASSERT_TRUE(p.fetch(PKOMIT::KeyU3_SPA));
    ASSERT_TRUE(p.remove());
    p.close();
    sink.sink.clear();
    f->okButton()->click();
    settle();
    EXPECT_EQ(sink.sink.texts(), std::vector<std::string>({"Komitent 25 nije upisan u komitente."}));
    EXPECT_FALSE(f->isFinished());
    // The one record is the rate of -999,99 saved for partner 5 above.
    EXPECT_EQ(records(data().KOM), 1);
}

TEST_F(PaymentTerms, ChangeViewCancelAndTheHistoryKeyCtrlH) {
    // The rate of 300 hundredths appears in the form as 3,00.
    addTerms(5, 10, 20, 300);
    FormWindow* f = formFor(Request::Change);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Record Will Be Changed");
    EXPECT_EQ(entryOf(f, "KOM_STP")->text(), "3,00");
    EXPECT_EQ(f->lookupDisplay("KOM_SPA")->text(), "Ćilim d.o.o.");
    fill(f, "KOM_VAL", "11");
    // Cancel after a change: "Changes will be lost!"; No stays.
    sink.sink.answers = {Button::No};
    f->cancelButton()->click();
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({"Changes will be lost!"}));
    ASSERT_FALSE(f->isFinished());
    // After No the form still holds the 11, so OK saves it.
    f->okButton()->click();
    settle();
    EXPECT_TRUE(ended(f));
    EXPECT_EQ(exported("KOMITS").at(0)["KOM_VAL"], "11");

    // The history key of this form is Ctrl+H.
    terms->insertButton()->click();
    settle();
    f = childOf(terms);
    ASSERT_NE(f, nullptr);
    QLineEdit* days = entryOf(f, "KOM_VA1");
    days->setFocus();
    // Ctrl with the apostrophe must leave the new form's 0 alone. Ctrl+H then brings 20, the
    // supplier days of the record saved just before.
    QTest::keyClick(days, Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(days->text(), "0");
    QTest::keyClick(days, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(days->text(), "20");
    sink.sink.clear();
    sink.sink.answers = {Button::Yes};
    f->cancelButton()->click();
    settle();
    EXPECT_TRUE(ended(f));

    // Viewed: read-only entries, no "...", nothing saved.
    terms->viewButton()->click();
    settle();
    f = childOf(terms);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "View Record");
    for (const char* field : {"KOM_SPA", "KOM_VAL", "KOM_VA1", "KOM_STP"}) EXPECT_TRUE(entryOf(f, field)->isReadOnly()) << field;
    // The button beside a code entry is found by the field's name with "_list" added.
    EXPECT_FALSE(f->findChild<QPushButton*>("KOM_SPA_list")->isEnabled());
    f->okButton()->click();
    settle();
    EXPECT_TRUE(ended(f));
    EXPECT_EQ(exported("KOMITS").at(0)["KOM_VAL"], "11");
}

} // namespace
} // namespace tolvera::test
