// The two book forms: their controls in tab order with their pictures and
// limits, the titles by request, the read-only view, the lookups with the
// names beside the codes, the history key, and what they store.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "shell/windows/mnemonics.h"
#include "books/windows/BrowseKIFPED.h"
#include "books/windows/BrowseKUFPED.h"
#include "books/windows/UpdateKIFPED.h"
#include "books/windows/UpdateKUFPED.h"
#include "books/windows/books_windows_fixture.h"
#include "masterdata/windows/BrowsePPODAC.h"

namespace tolvera::test {
namespace {

using kit::BrowseWindow;
using kit::FormWindow;

// Puts a few master records on file, opens a browse and runs its form for an insert, change or
// view request, then compares the controls or the stored rows with what was expected. A test fills
// fields, presses a button and lets events settle before it checks whether the form ended, which
// messages appeared and what the file holds. The browse stays available after its form ends, so a
// test can run a second form on it.
class BookForms : public BooksWindowTest {
protected:
    // The base set-up runs first and the master records go on top of it. Company 1, unit 2 and
    // partner 7 are the codes a form can look up; tests that need an unknown code use others, such
    // as company 9 or unit 5.
    void SetUp() override {
        BooksWindowTest::SetUp();
        addCompany(1, "Čelik d.o.o. Zenica");
        addUnit(2, "Prodavnica Centar");
        addPartner(7, "Kupac Tuzla", 1, 1, "4200000000007");
    }
    // Returns null when no form comes up, as with a view request on an empty book, so callers
    // assert on the result before using it.
    template <class B>
    FormWindow* form(Request rq) {
        // Each call opens another browse and replaces the remembered one; a later runForm(browse,
        // ...) therefore works on the latest.
        browse = openOnNewStation<B>();
        return runForm(browse, rq);
    }
    // The browse behind the current form, null until form() has run. Tests use it to refresh the
    // list, start another form or read the current row after saving.
    BrowseWindow* browse = nullptr;
};

TEST_F(BookForms, KifFormHasItsControlsInTabOrderWithTheirPictures) {
    FormWindow* f = form<BrowseKIFPED>(Request::Insert);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Record Will Be Added");
    ASSERT_EQ(f->tabs()->count(), 1);
    EXPECT_EQ(f->tabs()->tabText(0), "Podaci");
    EXPECT_EQ(kit::declaredCaption(f->okButton()), "Upis");
    EXPECT_EQ(kit::declaredCaption(f->cancelButton()), "Izlaz");
    // Names ending in _list are the lookup buttons; here each directly follows its code field. The
    // two closing buttons come last.
    const std::vector<std::string> order = {
        "KI_PRE", "KI_PRE_list", "KI_RAJ", "KI_RAJ_list", "KI_RED", "KI_TPF", "KI_JCI", "KI_DJC", "KI_BRJ", "KI_VPR",
        "KI_DAD", "KI_KUP", "KI_KUP_list", "KI_IZN", "KI_IZP", "KI_IZI", "KI_OSP", "KI_OSN", "KI_IPO", "KI_IPN",
        "KI_IPD", "KI_IFB", "KI_IRS", "KI_IDB", "Upis", "Izlaz"};
    // The walk starts at the company field, so the expected list must begin there too.
    EXPECT_EQ(tabWalk(f, f->control("KI_PRE")), order);
    EXPECT_EQ(prompts(f, 0), QStringList({"&Preduzeća", "Radna jedinica", "Redni broj", "Broj:", "Datum:", "Broj računa",
                                          "Datum računa", "Kupac", "Iznos fakture-naknade sa porezom:",
                                          "Iznos interne fakture u vanposlovne svrhe:", "Iznos fakture za izvozne isporuke:",
                                          "Iznos fakture za ostale ispor.oslob.plaćanja PDV:",
                                          "Osnovica za obračun PDV kupcima-por.obveznicima:",
                                          "Iznos PDV za isporuke poreskim obveznicima:",
                                          "Osn.za obračun PDV kup.koji nisu PDV obveznici:",
                                          "Iznos PDV kupcima koji nisu PDV obveznici:", "FBiH:", "RS:", "Distrikt Brčko:"}));
    const QStringList types = {"Izlazne fakture za robu i usluge iz zemlje",
                               "Izlazna faktura za vlastitu potrošnju (Vanposlovne svrhe)",
                               "Izlazna faktura - avansna (Primljeni avansi)", "JCI (Izvoz)",
                               "Ostalo (Fakture za usluge izvršene stranom licu)"};
    QStringList shown;
    // The radio buttons are read in the order of the group's children, so a type that moves within
    // the group fails the comparison even if its text is unchanged.
    for (auto* r : f->control("KI_TPF")->findChildren<QRadioButton*>()) shown << r->text();
    EXPECT_EQ(shown, types);
    EXPECT_EQ(qobject_cast<QGroupBox*>(f->control("KI_TPF"))->title(), "Tip fakture:");
    EXPECT_EQ(qobject_cast<QCheckBox*>(f->control("KI_VPR"))->text(), "Avansna faktura");
    // Limits: the invoice number takes 11 though the field holds 20.
    const std::pair<const char*, int> limits[] = {{"KI_PRE", 2}, {"KI_RAJ", 3}, {"KI_RED", 8}, {"KI_JCI", 20},
                                                  {"KI_BRJ", 11}, {"KI_KUP", 6}, {"KI_IZN", 17}, {"KI_OSP", 15}};
    for (auto [field, limit] : limits) EXPECT_EQ(entryOf(f, field)->maxLength(), limit) << field;
    EXPECT_EQ(f->control("KI_RED")->toolTip(), "Šifra preduzeća");
    EXPECT_EQ(f->control("KI_KUP")->toolTip(), "Dobavlja");
    EXPECT_EQ(f->control("KI_IPD")->toolTip(), "Kraj.potrošnja - onovica");
}

TEST_F(BookForms, KufFormHasItsControlsInTabOrderWithTheUnitListButtonLast) {
    FormWindow* f = form<BrowseKUFPED>(Request::Insert);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Record Will Be Added");
    // The company and supplier list buttons directly follow their fields, but the unit's button is
    // reached after the last amount, just before the closing buttons.
    const std::vector<std::string> order = {
        "KU_PRE", "KU_PRE_list", "KU_RAJ", "KU_RED", "KU_TPF", "KU_VPR", "KU_VRS", "KU_JCI", "KU_DJC", "KU_DAO",
        "KU_BRJ", "KU_DAU", "KU_DAD", "KU_DAP", "KU_DOB", "KU_DOB_list", "KU_INP", "KU_IZN", "KU_IZP", "KU_IUP",
        "KU_UPO", "KU_UPN", "KU_ICA", "KU_PRZ1", "KU_ZAT", "KU_OST", "KU_AKC", "KU_PRV", "KU_IFB", "KU_IRS",
        "KU_IDB", "KU_RAJ_list", "Upis", "Izlaz"};
    EXPECT_EQ(tabWalk(f, f->control("KU_PRE")), order);
    QStringList kinds;
    for (auto* r : f->control("KU_VRS")->findChildren<QRadioButton*>()) kinds << r->text();
    EXPECT_EQ(kinds, QStringList({"Domaće tržište", "Uvoz"}));
    QStringList groups;
    for (auto* g : f->findChildren<QGroupBox*>()) groups << g->title();
    // This looks for titles among the form's group boxes, so their order and any further groups
    // don't matter.
    for (const char* g : {"Tip fakture:", "Vrsta nabavke", "JCI obrazac", "Kategorije koje ulaze u osn. za obračun PDV",
                          "Ulazni PDV koji se ne može odbiti"})
        EXPECT_TRUE(groups.contains(g)) << g;
    const std::pair<const char*, int> limits[] = {{"KU_BRJ", 20}, {"KU_JCI", 20}, {"KU_DOB", 6}, {"KU_INP", 17},
                                                  {"KU_IZP", 15}, {"KU_ICA", 14}, {"KU_IRS", 15}};
    for (auto [field, limit] : limits) EXPECT_EQ(entryOf(f, field)->maxLength(), limit) << field;
}

TEST_F(BookForms, AmountsShowADecimalCommaExceptTheInternalInvoiceAndRepublikaSrpska) {
    // The negative KI_IZP has the same digits as KI_IZN, so the two differ on screen by sign and
    // picture: -1,234.56 against 1.234,56.
    addKif(1, 3, [](KIFPED& r) {
        r.KI_IZN = dec("1234.56"), r.KI_IZP = dec("-1234.56"), r.KI_OSP = dec("98765.40"), r.KI_IRS = dec("1000");
    });
    addKuf(1, 4, [](KUFPED& r) {
        // KU_IRS and KU_IFB hold the same amount, 4321.10. Any difference between them on the form
        // comes from their pictures: 4,321.10 and 4.321,10.
        r.KU_INP = dec("1234567.89"), r.KU_IRS = dec("4321.10"), r.KU_IFB = dec("4321.10"), r.KU_ICA = dec("-7.5");
    });
    FormWindow* ki = form<BrowseKIFPED>(Request::Change);
    ASSERT_NE(ki, nullptr);
    EXPECT_EQ(ki->windowTitle(), "Record Will Be Changed");
    EXPECT_EQ(entryOf(ki, "KI_IZN")->text(), "1.234,56");
    EXPECT_EQ(entryOf(ki, "KI_IZP")->text(), "-1,234.56");
    EXPECT_EQ(entryOf(ki, "KI_OSP")->text(), "98.765,40");
    // The exception for RS holds on the KUF form alone; the matching KIF field shows a decimal
    // comma.
    EXPECT_EQ(entryOf(ki, "KI_IRS")->text(), "1.000,00");
    ki->cancelButton()->click();
    settle();
    FormWindow* ku = form<BrowseKUFPED>(Request::Change);
    ASSERT_NE(ku, nullptr);
    EXPECT_EQ(entryOf(ku, "KU_INP")->text(), "1.234.567,89");
    EXPECT_EQ(entryOf(ku, "KU_IRS")->text(), "4,321.10");
    EXPECT_EQ(entryOf(ku, "KU_IFB")->text(), "4.321,10");
    EXPECT_EQ(entryOf(ku, "KU_ICA")->text(), "-7,50");
}

TEST_F(BookForms, ViewShowsEverythingReadOnlyButTheChoicesAndSavesNothing) {
    // Type 4 is stored so that the later click on the first type would leave a different value if
    // viewing saved anything.
    addKuf(1, 4, [](KUFPED& r) {
        r.KU_RAJ = 2, r.KU_DOB = 7, r.KU_TPF = 4, r.KU_VRS = 2, r.KU_VPR = 1, r.KU_BRJ = std::string_view("R-4");
    });
    FormWindow* f = form<BrowseKUFPED>(Request::View);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "View Record");
    for (QLineEdit* e : f->findChildren<QLineEdit*>()) EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    // With the list buttons disabled, a lookup can't replace a code on a form that is being
    // viewed.
    for (const char* b : {"KU_PRE_list", "KU_RAJ_list", "KU_DOB_list"})
        EXPECT_FALSE(f->findChild<QPushButton*>(b)->isEnabled()) << b;
    // The choices stay enabled in a view, so a user can click them; what protects the record is
    // that OK doesn't write it.
    for (const char* c : {"KU_TPF", "KU_VPR", "KU_VRS"}) EXPECT_TRUE(f->control(c)->isEnabled()) << c;
    // The names beside the codes.
    EXPECT_EQ(f->lookupDisplay("KU_PRE")->text(), "Čelik d.o.o. Zenica");
    EXPECT_EQ(f->lookupDisplay("KU_RAJ")->text(), "Prodavnica Centar");
    EXPECT_EQ(f->lookupDisplay("KU_DOB")->text(), "Kupac Tuzla");
    // Picks the first type in place of the stored 4. The export after OK must still read 4.
    f->control("KU_TPF")->findChildren<QRadioButton*>().at(0)->click();
    f->okButton()->click();
    settle();
    EXPECT_TRUE(ended(f));
    // OK ends the view without a message, even though a choice was changed.
    EXPECT_TRUE(titles().empty());
    EXPECT_EQ(exported("KUFPED")[0]["KU_TPF"], "4");

    FormWindow* k = form<BrowseKIFPED>(Request::View);
    ASSERT_EQ(k, nullptr); // nothing to view in an empty book
    addKif(1, 1, [](KIFPED&) {});
    // The record was added behind the open browse, so the list is refreshed before a form is run
    // on it.
    browse->refresh();
    k = runForm(browse, Request::View);
    ASSERT_NE(k, nullptr);
    for (QLineEdit* e : k->findChildren<QLineEdit*>()) EXPECT_TRUE(e->isReadOnly());
    for (const char* c : {"KI_TPF", "KI_VPR"}) EXPECT_TRUE(k->control(c)->isEnabled()) << c;
    for (const char* b : {"KI_PRE_list", "KI_RAJ_list", "KI_KUP_list"})
        EXPECT_FALSE(k->findChild<QPushButton*>(b)->isEnabled()) << b;
}

TEST_F(BookForms, AnUnknownCodeOpensItsListAndCancellingItLeavesTheCursorOnTheCode) {
    FormWindow* f = form<BrowseKIFPED>(Request::Insert);
    ASSERT_NE(f, nullptr);
    // Company 9 isn't on file, so accepting it opens the company list as a child of the form.
    typeAndAccept(f, "KI_PRE", "9");
    auto* list = childOf<BrowsePPODAC>(f);
    ASSERT_NE(list, nullptr);
    // The list was opened to choose from, so its select button shows.
    EXPECT_TRUE(list->selectButton()->isVisible());
    list->closeButton()->click();
    settle();
    EXPECT_EQ(f->focusWidget(), entryOf(f, "KI_PRE"));
    // A known code shows its name; 0 opens nothing.
    typeAndAccept(f, "KI_PRE", "1");
    // Also proves that the list cancelled above is gone, since a browse still attached to the form
    // would be found here.
    EXPECT_EQ(childOf<BrowseWindow>(f), nullptr);
    EXPECT_EQ(f->lookupDisplay("KI_PRE")->text(), "Čelik d.o.o. Zenica");
    // Zero means no buyer was given, so there is nothing to look up, although no partner 0 exists.
    typeAndAccept(f, "KI_KUP", "0");
    EXPECT_EQ(childOf<BrowseWindow>(f), nullptr);
    // Unit 5 is unknown and unit 2 is the one added in set-up, so the pick below has to replace
    // the typed 5 with 2.
    typeAndAccept(f, "KI_RAJ", "5");
    ASSERT_NE(childOf<BrowseWindow>(f), nullptr);
    EXPECT_EQ(childOf<BrowseWindow>(f)->procedure(), "BrowseRPODAC");
    // Picked from the list, the code and its name come back.
    childOf<BrowseWindow>(f)->pick();
    settle();
    EXPECT_EQ(entryOf(f, "KI_RAJ")->text(), "2");
    EXPECT_EQ(f->lookupDisplay("KI_RAJ")->text(), "Prodavnica Centar");
}

TEST_F(BookForms, KufFormStoresExactlyWhatWasTypedAndNothingDerived) {
    // The supplier typed below must be on file, or accepting its code would open the partner list.
    addPartner(8, "Dobavljač Mostar", 2, 1, "4200000000008");
    FormWindow* f = form<BrowseKUFPED>(Request::Insert);
    ASSERT_NE(f, nullptr);
    // The amounts deliberately don't add up: 100,00 and 17,00 would give 117,00, yet 150,00 is
    // typed as the total, so a form that calculated it would be caught. Each date is different, so
    // swapped fields show. KU_IRS is typed with a point because its picture uses one.
    const std::pair<const char*, const char*> typed[] = {
        {"KU_PRE", "1"}, {"KU_RAJ", "2"}, {"KU_RED", "15"}, {"KU_JCI", "JCI-33"}, {"KU_DJC", "02.03.2012"},
        {"KU_DAO", "05.03.2012"}, {"KU_BRJ", "UF-15/2012"}, {"KU_DAU", "06.03.2012"}, {"KU_DAD", "01.03.2012"},
        {"KU_DAP", "04.03.2012"}, {"KU_DOB", "8"}, {"KU_INP", "100,00"}, {"KU_IZN", "150,00"}, {"KU_IZP", "1,00"},
        {"KU_IUP", "17,00"}, {"KU_UPO", "3,00"}, {"KU_UPN", "4,00"}, {"KU_ICA", "5,00"}, {"KU_PRZ1", "6,00"},
        {"KU_ZAT", "7,00"}, {"KU_OST", "8,00"}, {"KU_AKC", "9,00"}, {"KU_PRV", "10,00"}, {"KU_IFB", "11,00"},
        {"KU_IRS", "12.50"}, {"KU_IDB", "13,00"}};
    for (auto [field, text] : typed) fill(f, field, text);
    // The second button of a group stores 2, both here and for the kind of purchase on the next
    // line.
    f->control("KU_TPF")->findChildren<QRadioButton*>().at(1)->click();
    f->control("KU_VRS")->findChildren<QRadioButton*>().at(1)->click();
    qobject_cast<QCheckBox*>(f->control("KU_VPR"))->setChecked(true);
    f->okButton()->click();
    settle();
    // If the form is still open, the title of the first message is printed, which tells why the
    // save was refused.
    ASSERT_TRUE(ended(f)) << (titles().empty() ? "" : titles().front());
    auto rows = exported("KUFPED");
    ASSERT_EQ(rows.size(), 1u);
    // The whole row is compared, so an unexpected value in any exported field fails the test.
    // Exported amounts have a point and two decimals whatever picture the form used: 100,00
    // becomes 100.00.
    const std::map<std::string, std::string> want = {
        {"KU_PRE", "1"}, {"KU_RAJ", "2"}, {"KU_RED", "15"}, {"KU_TPF", "2"}, {"KU_BRJ", "UF-15/2012"}, {"KU_VRS", "2"},
        {"KU_VPR", "1"}, {"KU_DAD", "01.03.2012"}, {"KU_DAO", "05.03.2012"}, {"KU_DAP", "04.03.2012"},
        {"KU_JCI", "JCI-33"}, {"KU_DJC", "02.03.2012"}, {"KU_DAU", "06.03.2012"}, {"KU_DOB", "8"}, {"KU_INP", "100.00"},
        {"KU_IZN", "150.00"}, {"KU_IZP", "1.00"}, {"KU_IUP", "17.00"}, {"KU_UPO", "3.00"}, {"KU_UPN", "4.00"},
        {"KU_IFB", "11.00"}, {"KU_IRS", "12.50"}, {"KU_IDB", "13.00"}, {"KU_ICA", "5.00"}, {"KU_PRZ1", "6.00"},
        {"KU_ZAT", "7.00"}, {"KU_OST", "8.00"}, {"KU_AKC", "9.00"}, {"KU_PRV", "10.00"}};
    EXPECT_EQ(rows[0], want);
    // After the insert the browse stands on the new record; column 2 is its sequence number.
    EXPECT_EQ(current(browse, 2), "15");
}

TEST_F(BookForms, ASequenceNumberOnFileIsRefusedAndTheFormStaysWithWhatWasTyped) {
    // Company 1 with number 5 is taken. The number alone may repeat, since the key pairs it with
    // the company.
    addKif(1, 5, [](KIFPED& r) { r.KI_BRJ = std::string_view("stari"); });
    FormWindow* f = form<BrowseKIFPED>(Request::Insert);
    ASSERT_NE(f, nullptr);
    fill(f, "KI_PRE", "1");
    fill(f, "KI_RED", "5");
    fill(f, "KI_BRJ", "novi");
    f->okButton()->click();
    settle();
    ASSERT_FALSE(ended(f));
    ASSERT_EQ(titles(), std::vector<std::string>({"Duplicate Key Error"}));
    // The message text names the key that was violated, here the one on company and sequence
    // number.
    EXPECT_NE(sink.sink.texts()[0].find("KI:KeyKIFPREDUZECE"), std::string::npos);
    EXPECT_EQ(entryOf(f, "KI_BRJ")->text(), "novi");
    // The refused insert wrote nothing: one record is on file, the old one.
    EXPECT_EQ(records(data().KI), 1);
    // Changing the number alone is enough. The same form is saved again with the rest of what was
    // typed.
    fill(f, "KI_RED", "6");
    f->okButton()->click();
    settle();
    EXPECT_TRUE(ended(f));
    EXPECT_EQ(records(data().KI), 2);
}

TEST_F(BookForms, CancelAsksBeforeLosingChangesAndCtrlHBringsBackTheLastSavedValue) {
    // This first record is saved to give the history key a value to bring back.
    FormWindow* f = form<BrowseKIFPED>(Request::Insert);
    ASSERT_NE(f, nullptr);
    fill(f, "KI_PRE", "1");
    fill(f, "KI_RED", "1");
    fill(f, "KI_BRJ", "101/2012");
    f->okButton()->click();
    settle();
    ASSERT_TRUE(ended(f));
    // A fresh form on the same browse, so the invoice number recalled below can't be left over in
    // the entry itself.
    f = runForm(browse, Request::Insert);
    ASSERT_NE(f, nullptr);
    QLineEdit* brj = entryOf(f, "KI_BRJ");
    // The history key acts on the field with the cursor, so the focus is set before the key is
    // sent.
    brj->setFocus();
    key(f, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(brj->text(), "101/2012");
    // The answer is queued before the click because the question comes up while Cancel is being
    // handled. The recalled invoice number is the one change on this form, and it is enough to
    // make Cancel ask.
    sink.sink.answers = {Button::No};
    f->cancelButton()->click();
    settle();
    EXPECT_FALSE(ended(f));
    EXPECT_EQ(titles(), std::vector<std::string>({"Changes will be lost!"}));
    // No kept the form open; Yes drops the changes and ends it.
    sink.sink.answers = {Button::Yes};
    f->cancelButton()->click();
    settle();
    EXPECT_TRUE(ended(f));
    // The record saved at the start is still the only one, so the abandoned insert left nothing
    // behind.
    EXPECT_EQ(records(data().KI), 1);
}

} // namespace
} // namespace tolvera::test
