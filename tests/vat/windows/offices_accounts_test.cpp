// The regional tax offices, reached as the list of the tax-office lookups,
// and the goods accounts whose responsible person the VAT return copies.
#include "shell/windows/mnemonics.h"
#include "dictionary/selection.h"
#include "masterdata/windows/BrowsePPODAC.h"
#include "shell/windows/register_fixture.h"
#include "vat/vat_return.h"
#include "vat/windows/BrowseKONROB.h"
#include "vat/windows/BrowseREGURED.h"

namespace tolvera::test {
namespace {

using namespace kit;

// A form that looks a tax office up, as the VAT return windows do: the
// offices' list is found by its name.
class OfficeLookupForm : public FormWindow {
public:
    // The form names its list as a string, so "BrowseREGURED" has to match the name that window is
    // found by; nothing here ties the form to the class. A number typed in PDV_BRJ is looked up in
    // REGURED by KeyREGBROJ, and the REG_MST of the record found is shown beside it.
    explicit OfficeLookupForm(ThreadPtr t)
        : FormWindow(std::move(t), {
              .procedure = "TestOfficeLookup",
              .title = "PDV",
              .file = "PDVPRV",
              .actions = {},
              .cancel = CancelSetting::Ask,
              .tabs = {{"Podaci", {{"Reg.broj PU:", "PDV_BRJ", "n_6"}}}},
              .lookups = {{.field = "PDV_BRJ", .file = "REGURED", .key = "KeyREGBROJ", .nameField = "REG_MST",
                           .list = windowNamed("BrowseREGURED")}},
          }) {}
};

class OfficesAccounts : public RegisterTest {
protected:
    // Writes an office straight to REG2 without the form, for tests that need offices in place
    // beforehand. The fields are cleared first, so REG_ADR, which is not set here, cannot keep a
    // value from an earlier record.
    void addOffice(std::int32_t number, const std::string& place) {
        auto& f = data().REG2;
        f.open();
        f.clear();
        f.REG_BRJ = number;
        // The place comes in as UTF-8 and is stored in code page 1250. The result is dereferenced
        // unchecked, so the text must be convertible, as the "č" of "Brčko" is.
        f.REG_MST = *toCp1250(place);
        ASSERT_TRUE(f.insert());
        f.close();
    }
};

TEST_F(OfficesAccounts, TaxOfficesAreTypedWithTheirNumberAndASecondOneIsRefused) {
    auto* b = openOnNewStation<BrowseREGURED>();
    EXPECT_EQ(b->windowTitle(), "Regionalni centri");
    ASSERT_EQ(b->tabs()->count(), 1);
    EXPECT_EQ(b->tabs()->tabText(0), "Podaci");
    EXPECT_EQ(headings(b), QStringList({"Regionalni broj", "Adresa", "Poštanski broj i mjesto"}));
    EXPECT_EQ(b->viewButton(), nullptr);
    EXPECT_EQ(b->insertButton()->text(), "&Upis");
    EXPECT_EQ(b->closeButton()->text(), "&Zatvori");

    // The form opens as a child of the browse. That is why childOf(b) serves below as the test for
    // whether it is still open: null after a save, the form itself after a refusal.
    FormWindow* f = runForm(b, Request::Insert);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Dodaj");
    EXPECT_EQ(prompts(f, 0), QStringList({"Regionalni broj:", "Adresa:", "Poštanski broj i mjesto:"}));
    EXPECT_EQ(kit::declaredCaption(f->okButton()), "Upis");
    EXPECT_EQ(kit::declaredCaption(f->cancelButton()), "Izlaz");
    EXPECT_EQ(entryOf(f, "REG_BRJ")->maxLength(), 6);
    EXPECT_EQ(entryOf(f, "REG_MST")->maxLength(), 30);
    typeAndAccept(f, "REG_BRJ", "4");
    fill(f, "REG_ADR", "Ulica Zmaja od Bosne 47");
    fill(f, "REG_MST", "71000 Sarajevo");
    f->okButton()->click();
    settle();
    EXPECT_EQ(childOf(b), nullptr);

    f = runForm(b, Request::Insert);
    ASSERT_NE(f, nullptr);
    // Number 4 is already taken by the office saved above. The place differs, which shows that the
    // number alone makes the record a duplicate.
    typeAndAccept(f, "REG_BRJ", "4");
    fill(f, "REG_MST", "75000 Tuzla");
    f->okButton()->click();
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({"Duplicate Key Error"}));
    // The message names the file and the key that refused the record, so this text changes if the
    // key is renamed.
    EXPECT_NE(sink.sink.texts().at(0).find("REG2:KeyREGBROJ"), std::string::npos);
    // It must be the same form object, not a new one, with the typed place intact. The user then
    // corrects just the number, and the second OK saves the record as office 5.
    ASSERT_EQ(childOf(b), f);
    EXPECT_EQ(entryOf(f, "REG_MST")->text(), "75000 Tuzla");
    fill(f, "REG_BRJ", "5");
    f->okButton()->click();
    settle();
    EXPECT_EQ(childOf(b), nullptr);

    // Changed: "Promijeni"; cancel after a change asks "Changes will be lost!".
    b->list()->setCurrentRowIndex(0);
    f = runForm(b, Request::Change);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Promijeni");
    fill(f, "REG_ADR", "Druga adresa");
    // The duplicate message is still in the sink and would be counted by titles(). The answer has
    // to be queued before the click, because the click itself raises the question.
    sink.sink.clear();
    sink.sink.answers = {Button::Yes};
    f->cancelButton()->click();
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({"Changes will be lost!"}));
    // The browse has no view button, but a View request still opens the form, under its own title.
    f = runForm(b, Request::View);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Vidi");
    f->okButton()->click();
    settle();

    // The stored rows prove what the windows claimed: office 4 still has its first address, so the
    // cancelled change was not written, and the corrected record is there once, as 5.
    auto rows = exported("REGURED");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["REG_BRJ"], "4");
    EXPECT_EQ(rows[0]["REG_ADR"], "Ulica Zmaja od Bosne 47");
    EXPECT_EQ(rows[0]["REG_MST"], "71000 Sarajevo");
    EXPECT_EQ(rows[1]["REG_BRJ"], "5");
    EXPECT_EQ(rows[1]["REG_MST"], "75000 Tuzla");
}

TEST_F(OfficesAccounts, ATaxOfficeLookupOpensTheOfficesWhereOneCanBeAddedAndPicked) {
    // Offices 2 and 9 leave a gap around 4, the number looked up later, so the test can tell where
    // the list stands when nothing matches.
    addOffice(2, "78000 Banja Luka");
    addOffice(9, "76100 Brčko");
    auto t = newThread();
    auto* f = new OfficeLookupForm(t);
    // The request goes on the station before open(), since the form runs on that station and takes
    // its mode from there.
    t->station->request = Request::Insert;
    f->open();
    settle();
    // Number 9 exists, so accepting the field opens no list and just fills in the place.
    typeAndAccept(f, "PDV_BRJ", "9");
    EXPECT_EQ(childOf(f), nullptr);
    EXPECT_EQ(f->lookupDisplay("PDV_BRJ")->text(), "76100 Brčko");

    typeAndAccept(f, "PDV_BRJ", "4");
    auto* list = childOf<BrowseREGURED>(f);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(&list->st(), &f->st()); // on the caller's station
    EXPECT_TRUE(list->selectButton()->isVisible());
    // With 4 missing between 2 and 9, the highlight stands on 9, the next number above the one
    // typed.
    EXPECT_EQ(current(list, 0), "9");
    // The list adds an office and is then picked from.
    FormWindow* add = runForm(list, Request::Insert);
    ASSERT_NE(add, nullptr);
    fill(add, "REG_BRJ", "4");
    fill(add, "REG_MST", "71000 Sarajevo");
    add->okButton()->click();
    settle();
    // After the save the highlight is on the new office, so Select can follow at once without
    // moving the row.
    EXPECT_EQ(current(list, 0), "4");
    list->selectButton()->click();
    settle();
    EXPECT_EQ(childOf(f), nullptr);
    EXPECT_EQ(entryOf(f, "PDV_BRJ")->text(), "4");
    EXPECT_EQ(f->lookupDisplay("PDV_BRJ")->text(), "71000 Sarajevo");
    // Two offices from addOffice() and one typed through the list make three.
    EXPECT_EQ(records(data().REG2), 3);
    f->finish(Response::Cancelled);
    settle();
}

TEST_F(OfficesAccounts, GoodsAccountsLookTheCompanyUpAndTheVatReturnTakesTheirPerson) {
    addCompany(1, "Čelik-Žepče d.o.o.");
    // Company 2 never gets a goods accounts record, which the last loop needs for the case of an
    // empty person.
    addCompany(2, "Đurđevak d.o.o.");
    auto* b = openOnNewStation<BrowseKONROB>();
    EXPECT_EQ(b->windowTitle(), "Konta za knjiženje; fik,rob,avansi, blagajna");
    EXPECT_EQ(b->tabs()->tabText(0), "Podaci");
    // Two-line headings over the account columns.
    EXPECT_EQ(headings(b),
              QStringList({"Pred.", "Konta\nrob.vel.", "Konta\nrob.mal.", "Konta\nmat.proizv.", "Konta\nmat.ugost.",
                           "Konta\navans kup.", "Konta\navans.dob.", "Konta\nKto blagajane",
                           "Konta\nKonto  PDV - Obav.za platu PDV-rijava", "Odgovorno lice PDV-prijava"}));
    // The first pair is spelled out because it fixes the element type of the list; the braced
    // pairs after it cannot be deduced by themselves.
    for (auto [button, caption] : {std::pair{b->insertButton(), "Upis"}, {b->changeButton(), "Promjena"},
                                   {b->deleteButton(), "Brisanje"}, {b->selectButton(), "&Izbor"},
                                   {b->closeButton(), "Zatvori"}})
        EXPECT_EQ(kit::declaredCaption(button), caption);

    FormWindow* f = runForm(b, Request::Insert);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Dodavanje");
    EXPECT_EQ(prompts(f, 0), QStringList({"&Preduzeće:", "Konto za veleprodaju:", "Konto za maloprodaju:",
                                          "Konto proizvodnja:", "Konto ugostiteljstvo:", "Konto - avans kupci:",
                                          "Konto - avans dobavljači:", "Konto blagajane:",
                                          "Konto  PDV - Obav.za platu PDV-rijava:", "Odgovorno lice PDV-prijava:"}));
    EXPECT_EQ(entryOf(f, "KON_KT1")->maxLength(), 8);
    EXPECT_EQ(entryOf(f, "KON_ODG")->maxLength(), 30);
    // An unknown company opens the companies' list; a pick names it.
    typeAndAccept(f, "KON_PRE", "3");
    // Companies 1 and 2 exist, so 3 is unknown. Row 0 is company 1, and picking it replaces the 3
    // that was typed.
    auto* list = childOf<BrowsePPODAC>(f);
    ASSERT_NE(list, nullptr);
    list->list()->setCurrentRowIndex(0);
    list->selectButton()->click();
    settle();
    EXPECT_EQ(entryOf(f, "KON_PRE")->text(), "1");
    EXPECT_EQ(f->lookupDisplay("KON_PRE")->text(), "Čelik-Žepče d.o.o.");
    typeAndAccept(f, "KON_KT1", "1320");
    typeAndAccept(f, "KON_KT8", "4700");
    fill(f, "KON_ODG", "Šemsa Ćosić");
    f->okButton()->click();
    settle();
    EXPECT_EQ(childOf(b), nullptr);
    // Columns count from 0, so 9 is the tenth heading, the responsible person.
    EXPECT_EQ(current(b, 9), "Šemsa Ćosić");

    // A second record for the company is refused; the form keeps what was typed.
    f = runForm(b, Request::Insert);
    ASSERT_NE(f, nullptr);
    // Company 1 exists, so the lookup is satisfied here; the refusal comes from the unique key on
    // KON_PRE.
    typeAndAccept(f, "KON_PRE", "1");
    fill(f, "KON_ODG", "Neko Drugi");
    f->okButton()->click();
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({"Duplicate Key Error"}));
    EXPECT_NE(sink.sink.texts().at(0).find("KON2:KeyKONTPRE"), std::string::npos);
    ASSERT_EQ(childOf(b), f);
    EXPECT_EQ(entryOf(f, "KON_ODG")->text(), "Neko Drugi");
    // The form holds typed data, so Cancel asks first. Yes drops the record, and the count below
    // stays at 1.
    sink.sink.answers = {Button::Yes};
    f->cancelButton()->click();
    settle();
    EXPECT_EQ(records(data().KON2), 1);

    auto rows = exported("KONROB");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["KON_PRE"], "1");
    EXPECT_EQ(rows[0]["KON_KT1"], "1320");
    EXPECT_EQ(rows[0]["KON_KT8"], "4700");
    EXPECT_EQ(rows[0]["KON_ODG"], "Šemsa Ćosić");

    // The VAT return of company 1 names the person; company 2 has none.
    for (auto [company, person] : {std::pair{1, "Šemsa Ćosić"}, {2, ""}}) {
        // Both passes run in one process, so the memory tables are reset to keep the first
        // company's figures out of the second return.
        resetMemoryTables();
        // The company and period travel through the shared G1 selection, so they must be set
        // before fromSelection() builds the request.
        G1.W1_PRE = company;
        G1.W1_DATOD = *Date::fromYmd(2012, 3, 1);
        G1.W1_DATDO = *Date::fromYmd(2012, 3, 31);
        // This station opens the same directory the form wrote to, so the return finds the person
        // saved above.
        Station st(dir.path());
        VatReturnResult r = runVatReturn(st, VatReturnRequest::fromSelection(4));
        // The test enters no invoices, and the return is still added. The company in the message
        // tells which pass failed.
        ASSERT_EQ(r.outcome, VatOutcome::Added) << company;
        EXPECT_EQ(r.computed.PDV_OSB.utf8(), person) << company;
    }
}

} // namespace
} // namespace tolvera::test
