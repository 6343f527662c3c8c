// The two rapid-entry windows typed as a bookkeeper types them: Enter from
// field to field, the rules as the cursor enters a field with their
// messages and where they put the cursor, the save on passing the last
// amount, a refused save, the question on closing, and the book browse
// that shows what was booked.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "books/windows/rapid_entry_fixture.h"

namespace tolvera::test {
namespace {

TEST_F(RapidEntryWindows, ControlsComeInTheirTabOrder) {
    auto* u = startFrom<BrowseKUFPED, UnosKUFPED>();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(chain(u, "KU_PRE"),
              std::vector<std::string>({"KU_PRE", "KU_RAJ_list", "KU_RAJ", "list", "KU_RED", "KU_TPF", "KU_DAO", "KU_VRS",
                                        "KU_BRJ", "KU_VPR", "KU_DAD", "KU_JCI", "KU_DJC", "KU_DAP", "KU_DAU", "KU_DOB",
                                        "KU_DOB_list", "KU_INP", "KU_IUP", "KU_IZN", "KU_IZP", "KU_UPO", "KU_UPN", "KU_IFB",
                                        "KU_IRS", "KU_IDB", "W1_UPI", "KU_PRE_list", "KU_ICA", "KU_PRZ1", "KU_ZAT",
                                        "KU_OST", "KU_AKC", "KU_PRV"}));
    EXPECT_EQ(u->nameDisplay("KU_RAJ")->objectName(), "KU_RAJ_name");
    auto* i = dynamic_cast<UnosKIFPED*>(openOnNewStation<BrowseKIFPED>()->start(0));
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(chain(i, "KI_PRE"),
              std::vector<std::string>({"KI_PRE", "KI_PRE_list", "KI_RAJ", "KI_RAJ_list", "KI_RED", "KI_TPF", "list",
                                        "KI_BRJ", "KI_VPR", "KI_JCI", "KI_DJC", "KI_DAD", "KI_KUP", "KI_KUP_list", "KI_IZN",
                                        "KI_IZP", "KI_IZI", "KI_OSP", "KI_OSN", "KI_IPO", "KI_IPN", "KI_IPD", "KI_IFB",
                                        "KI_IRS", "KI_IDB", "W1_UPI"}));
}

TEST_F(RapidEntryWindows, AKufInvoiceTypedWithEnterAloneIsBookedAndTheNextOneReady) {
    addOptions(1, 1, 1);
    auto* w = startFrom<BrowseKUFPED, UnosKUFPED>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Unos KUF - PDV");
    EXPECT_FALSE(ended(browse)); // the browse goes on beside it
    EXPECT_EQ(browse->activeChild(), nullptr);
    ASSERT_EQ(at(w), "KU_PRE");
    typeEnter(w, "1");
    EXPECT_EQ(w->nameDisplay("KU_PRE")->text(), "Čelik d.o.o.");
    ASSERT_EQ(at(w), "KU_RAJ"); // Enter passes over the unit's "..."
    EXPECT_EQ(text(w, "KU_RED"), "1");   // the company's first number
    EXPECT_EQ(G1.W1_PRE.load(), 1);
    typeEnter(w, "2");
    EXPECT_EQ(w->nameDisplay("KU_RAJ")->text(), "Centar");
    ASSERT_EQ(at(w), "list");
    key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "KU_RED");
    EXPECT_EQ(option(w, "KU_TPF"), 1);
    key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "KU_TPF");
    key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "KU_DAO");
    EXPECT_EQ(text(w, "KU_DAO"), QString::fromStdString(Date::today().dmy()));
    typeEnter(w, "05.03.2012"); // typed over
    ASSERT_EQ(at(w), "KU_VRS");
    EXPECT_EQ(option(w, "KU_VRS"), 1);
    key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "KU_BRJ");
    typeEnter(w, "UF-101/2012");
    ASSERT_EQ(at(w), "KU_VPR");
    key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "KU_DAD");
    typeEnter(w, "01.03.2012");
    ASSERT_EQ(at(w), "KU_DAP"); // a domestic invoice has no JCI
    typeEnter(w, "04.03.2012");
    ASSERT_EQ(at(w), "KU_DAU");
    key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "KU_DOB");
    typeEnter(w, "10");
    EXPECT_EQ(w->nameDisplay("KU_DOB")->text(), "Dobavljač PDV");
    ASSERT_EQ(at(w), "KU_INP");
    typeEnter(w, "1.000,00");
    ASSERT_EQ(at(w), "KU_IUP");
    typeEnter(w, "170,00");
    ASSERT_EQ(at(w), "KU_IZN");
    EXPECT_EQ(text(w, "KU_IZN"), "1.170,00");
    EXPECT_EQ(text(w, "KU_UPO"), "170,00");
    EXPECT_EQ(text(w, "KU_UPN"), "0,00");
    for (const char* f : {"KU_IZP", "KU_UPO", "KU_UPN", "KU_IFB", "KU_IRS", "KU_IDB"}) {
        key(w, Qt::Key_Return);
        ASSERT_EQ(at(w), f);
    }
    EXPECT_TRUE(w->typedSinceSave());
    key(w, Qt::Key_Return); // into the save entry: booked
    EXPECT_TRUE(texts().empty()) << texts().front();
    ASSERT_EQ(at(w), "KU_RED");
    EXPECT_EQ(text(w, "KU_RED"), "2");
    EXPECT_FALSE(w->typedSinceSave());
    EXPECT_EQ(text(w, "KU_BRJ"), "UF-101/2012"); // kept for the next invoice
    EXPECT_EQ(w->listModel()->rowCount(), 1);
    EXPECT_EQ(w->listModel()->index(w->list()->currentRowIndex(), 1).data().toString(), "1");

    auto rows = exported("KUFPED");
    ASSERT_EQ(rows.size(), 1u);
    const std::map<std::string, std::string> want = {
        {"KU_PRE", "1"}, {"KU_RAJ", "2"}, {"KU_RED", "1"}, {"KU_TPF", "1"}, {"KU_BRJ", "UF-101/2012"}, {"KU_VRS", "1"},
        {"KU_VPR", "0"}, {"KU_DAD", "01.03.2012"}, {"KU_DAO", "05.03.2012"}, {"KU_DAP", "04.03.2012"}, {"KU_JCI", ""},
        {"KU_DJC", ""}, {"KU_DAU", ""}, {"KU_DOB", "10"}, {"KU_INP", "1000.00"}, {"KU_IZN", "1170.00"}, {"KU_IZP", "0.00"},
        {"KU_IUP", "170.00"}, {"KU_UPO", "170.00"}, {"KU_UPN", "0.00"}, {"KU_IFB", "0.00"}, {"KU_IRS", "0.00"},
        {"KU_IDB", "0.00"}, {"KU_ICA", "0.00"}, {"KU_PRZ1", "0.00"}, {"KU_ZAT", "0.00"}, {"KU_OST", "0.00"},
        {"KU_AKC", "0.00"}, {"KU_PRV", "0.00"}};
    EXPECT_EQ(rows[0], want);

    // Nothing typed since: the window closes without a question, and the
    // browse that started it shows what was booked.
    EXPECT_EQ(browse->model()->rowCount(), 0);
    w->frameWidget()->close();
    settle();
    EXPECT_TRUE(ended(w));
    EXPECT_TRUE(titles().empty());
    ASSERT_EQ(browse->model()->rowCount(), 1);
    EXPECT_EQ(cell(browse, 0, 4), "UF-101/2012");
}

TEST_F(RapidEntryWindows, AnImportWithoutItsJciShowsBothMessagesAndEndsInTheJciDate) {
    auto* w = startFrom<BrowseKUFPED, UnosKUFPED>();
    ASSERT_NE(w, nullptr);
    typeEnter(w, "1");
    typeEnter(w, "2");
    key(w, Qt::Key_Return); // past the list
    ASSERT_EQ(at(w), "KU_RED");
    EXPECT_EQ(text(w, "KU_RED"), "0"); // no options: numbered by hand
    typeEnter(w, "7");
    ASSERT_EQ(at(w), "KU_TPF");
    for (int i = 0; i < 3; ++i) key(w, Qt::Key_Down); // to "JCI (Uvoz)"
    EXPECT_EQ(option(w, "KU_TPF"), 4);
    key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "KU_DAO");
    EXPECT_EQ(option(w, "KU_VRS"), 2); // an import, set by the type
    key(w, Qt::Key_Return);
    key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "KU_BRJ");
    key(w, Qt::Key_Return);
    key(w, Qt::Key_Return);
    // The invoice date wants the invoice number first.
    EXPECT_EQ(texts(), std::vector<std::string>({"Broj računa mora biti unešen"}));
    ASSERT_EQ(at(w), "KU_BRJ");
    typeEnter(w, "C-55");
    key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "KU_DAD");
    typeEnter(w, "02.03.2012");
    ASSERT_EQ(at(w), "KU_JCI"); // entered: an import has one
    sink.sink.clear();
    key(w, Qt::Key_Return);
    EXPECT_EQ(texts(), std::vector<std::string>({"Broj JCI mora biti unešen"}));
    ASSERT_EQ(at(w), "KU_JCI");
    // Going on with the mouse to the date of receipt: both checks fail.
    sink.sink.clear();
    clickInto(w, "KU_DAP");
    EXPECT_EQ(texts(), std::vector<std::string>({"Broj JCI mora biti unešen", "Datum JCI mora biti unešen"}));
    EXPECT_EQ(at(w), "KU_DJC");
    // Up from the JCI date is the JCI number, as it should be for an import.
    sink.sink.clear();
    key(w, Qt::Key_Up);
    EXPECT_EQ(at(w), "KU_JCI");
    typeEnter(w, "12345/2012");
    EXPECT_TRUE(texts().empty());
    ASSERT_EQ(at(w), "KU_DJC");
    typeEnter(w, "03.03.2012");
    ASSERT_EQ(at(w), "KU_DAP");
    key(w, Qt::Key_Return);
    EXPECT_EQ(texts(), std::vector<std::string>({"Datum prijema fakture mora biti unešen"}));
    ASSERT_EQ(at(w), "KU_DAP");
    typeEnter(w, "04.03.2012");
    ASSERT_EQ(at(w), "KU_DAU");
    typeEnter(w, "05.03.2012");
    // A supplier without VAT options sends the cursor back to the supplier.
    typeEnter(w, "12");
    sink.sink.clear();
    ASSERT_EQ(at(w), "KU_DOB");
    EXPECT_EQ(w->nameDisplay("KU_DOB")->text(), "Bez opcija");
    typeEnter(w, "11");
    ASSERT_EQ(at(w), "KU_INP");
    typeEnter(w, "200,00");
    typeEnter(w, "34,00");
    ASSERT_EQ(at(w), "KU_IZN");
    // Not a VAT payer: none of the input tax can be deducted.
    EXPECT_EQ(text(w, "KU_UPO"), "0,00");
    EXPECT_EQ(text(w, "KU_UPN"), "34,00");
    EXPECT_EQ(text(w, "KU_IZN"), "234,00");
    // Typed over, then entered again: computed again.
    typeEnter(w, "999,00");
    key(w, Qt::Key_Up);
    EXPECT_EQ(text(w, "KU_IZN"), "234,00");
    w->enterField(std::string(books::kSaveEntry));
    settle();
    auto rows = exported("KUFPED");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["KU_RED"], "7");
    EXPECT_EQ(rows[0]["KU_TPF"], "4");
    EXPECT_EQ(rows[0]["KU_VRS"], "2");
    EXPECT_EQ(rows[0]["KU_JCI"], "12345/2012");
    EXPECT_EQ(rows[0]["KU_DJC"], "03.03.2012");
    EXPECT_EQ(rows[0]["KU_DAU"], "05.03.2012");
    EXPECT_EQ(rows[0]["KU_UPN"], "34.00");
    EXPECT_EQ(rows[0]["KU_DAO"], Date::today().dmy());
    // The next invoice: by hand one up, the JCI emptied, domestic again, type 1.
    EXPECT_EQ(text(w, "KU_RED"), "8");
    EXPECT_EQ(text(w, "KU_JCI"), "");
    EXPECT_EQ(text(w, "KU_DJC"), "");
    EXPECT_EQ(option(w, "KU_VRS"), 1);
    EXPECT_EQ(option(w, "KU_TPF"), 1);
    EXPECT_EQ(text(w, "KU_DAP"), "04.03.2012");
}

TEST_F(RapidEntryWindows, ADomesticInvoiceSkipsTheJciGroupBothWays) {
    auto* w = startFrom<BrowseKUFPED, UnosKUFPED>();
    ASSERT_NE(w, nullptr);
    w->rules().L1.KU_BRJ = std::string_view("R-1");
    w->redraw();
    w->enterField("KU_DAD");
    key(w, Qt::Key_Return);
    EXPECT_EQ(at(w), "KU_DAP");
    key(w, Qt::Key_Up);
    EXPECT_EQ(at(w), "KU_DAD");
    EXPECT_TRUE(texts().empty());
}

TEST_F(RapidEntryWindows, ASequenceNumberOnFileIsReportedWithEveryValueKept) {
    addKuf(1, 5, [](KUFPED& r) { r.KU_BRJ = std::string_view("prvi"); });
    auto* w = startFrom<BrowseKUFPED, UnosKUFPED>();
    ASSERT_NE(w, nullptr);
    typeEnter(w, "1");
    typeEnter(w, "2");
    key(w, Qt::Key_Return);
    typeEnter(w, "5");
    for (int i = 0; i < 4; ++i) key(w, Qt::Key_Down); // type 5
    key(w, Qt::Key_Return);
    key(w, Qt::Key_Return);
    key(w, Qt::Key_Return);
    typeEnter(w, "drugi");
    key(w, Qt::Key_Return);
    typeEnter(w, "03.03.2012");
    typeEnter(w, "9/2012");
    typeEnter(w, "03.03.2012");
    typeEnter(w, "04.03.2012");
    key(w, Qt::Key_Return);
    typeEnter(w, "10");
    typeEnter(w, "10,00");
    typeEnter(w, "1,70");
    ASSERT_EQ(at(w), "KU_IZN");
    ASSERT_TRUE(texts().empty()) << texts().front();
    for (int i = 0; i < 7; ++i) key(w, Qt::Key_Return);
    // The key refused it: the file layer's message, nothing added.
    EXPECT_EQ(titles(), std::vector<std::string>({"Duplicate Key Error"}));
    EXPECT_NE(texts()[0].find("KU:KeyKUKPRED"), std::string::npos);
    EXPECT_EQ(records(data().KU), 1);
    EXPECT_EQ(at(w), "KU_RED");
    EXPECT_EQ(text(w, "KU_RED"), "5");
    EXPECT_EQ(option(w, "KU_TPF"), 5);
    EXPECT_EQ(text(w, "KU_BRJ"), "drugi");
    EXPECT_EQ(text(w, "KU_JCI"), "9/2012");
    EXPECT_EQ(text(w, "KU_IZN"), "11,70");
    EXPECT_TRUE(w->typedSinceSave());
    // Corrected, it is booked with every value.
    QTest::keyClicks(w->entry("KU_RED"), "6");
    clickInto(w, "W1_UPI");
    EXPECT_EQ(records(data().KU), 2);
    auto rows = exported("KUFPED");
    EXPECT_EQ(rows[1]["KU_RED"], "6");
    EXPECT_EQ(rows[1]["KU_TPF"], "5");
    EXPECT_EQ(rows[1]["KU_JCI"], "9/2012");
    EXPECT_EQ(exported("KUFPED")[0]["KU_BRJ"], "prvi");
}

TEST_F(RapidEntryWindows, ClosingWithATypedInvoiceAsksAndWithoutOneDoesNot) {
    auto* w = startFrom<BrowseKIFPED, UnosKIFPED>();
    ASSERT_NE(w, nullptr);
    typeEnter(w, "1"); // the company is no invoice yet
    w->frameWidget()->close();
    settle();
    EXPECT_TRUE(ended(w));
    EXPECT_TRUE(titles().empty());

    w = dynamic_cast<UnosKIFPED*>(browse->start(0));
    ASSERT_NE(w, nullptr);
    settle();
    typeEnter(w, "1");
    typeEnter(w, "2");
    typeEnter(w, "3");
    sink.sink.answers = {Button::No};
    w->frameWidget()->close();
    settle();
    EXPECT_FALSE(ended(w));
    EXPECT_EQ(titles(), std::vector<std::string>({"Changes will be lost!"}));
    EXPECT_EQ(text(w, "KI_RED"), "3");
    sink.sink.answers = {Button::Yes};
    w->frameWidget()->close();
    settle();
    EXPECT_TRUE(ended(w));
    EXPECT_EQ(records(data().KI), 0);
}

TEST_F(RapidEntryWindows, AKifSeriesNumbersByTheOptionsAndChecksAsTheCursorGoes) {
    addOptions(1, 2, 1);
    addKif(1, 41, [](KIFPED&) {});
    addKif(2, 900, [](KIFPED&) {});
    auto* w = startFrom<BrowseKIFPED, UnosKIFPED>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Unos KIF - PDV");
    typeEnter(w, "1");
    ASSERT_EQ(at(w), "KI_RAJ");
    EXPECT_EQ(text(w, "KI_RED"), "42");
    EXPECT_EQ(w->listModel()->rowCount(), 1); // the company's own records only
    typeEnter(w, "2");
    ASSERT_EQ(at(w), "KI_RED");
    key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "KI_TPF");
    key(w, Qt::Key_Down);
    key(w, Qt::Key_Down); // type 3, an advance
    key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "list");
    key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "KI_BRJ");
    EXPECT_TRUE(qobject_cast<QCheckBox*>(w->control("KI_VPR"))->isChecked());
    for (int i = 0; i < 3; ++i) key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "KI_DJC"); // a type 3 asks no JCI number
    EXPECT_EQ(texts(), std::vector<std::string>());
    key(w, Qt::Key_Return);
    // No invoice number: back to it.
    EXPECT_EQ(texts(), std::vector<std::string>({"Broj računa mora biti unešen"}));
    ASSERT_EQ(at(w), "KI_BRJ");
    typeEnter(w, "42/2012");
    for (int i = 0; i < 3; ++i) key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "KI_DAD");
    sink.sink.clear();
    key(w, Qt::Key_Return); // the buyer wants the invoice date
    EXPECT_EQ(texts(), std::vector<std::string>({"Datum računa mora biti unešen"}));
    ASSERT_EQ(at(w), "KI_DAD");
    typeEnter(w, "15.03.2012");
    ASSERT_EQ(at(w), "KI_KUP");
    typeEnter(w, "10");
    ASSERT_EQ(at(w), "KI_IZN");
    typeEnter(w, "117,00");
    for (int i = 0; i < 10; ++i) key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "KI_RED");
    EXPECT_EQ(text(w, "KI_RED"), "43");
    auto rows = exported("KIFPED");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1]["KI_RED"], "42");
    EXPECT_EQ(rows[1]["KI_TPF"], "3");
    EXPECT_EQ(rows[1]["KI_VPR"], "1");
    EXPECT_EQ(rows[1]["KI_KUP"], "10");
    EXPECT_EQ(rows[1]["KI_IZN"], "117.00");
    EXPECT_EQ(rows[1]["KI_VRS"], "0");
    EXPECT_EQ(w->listModel()->rowCount(), 2);
    EXPECT_EQ(w->listModel()->index(w->list()->currentRowIndex(), 1).data().toString(), "42");
    // The book browse, on its next refresh, has it among every company's records.
    browse->refresh();
    EXPECT_EQ(column(browse, 2), QStringList({"41", "42", "900"}));
    // The next invoice's type starts at 1, and the arrows move it from there
    // (not from the third button, where the cursor was last).
    key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "KI_TPF");
    EXPECT_EQ(w->focusWidget(), w->control("KI_TPF")->findChildren<QRadioButton*>().at(0));
    key(w, Qt::Key_Down);
    EXPECT_EQ(option(w, "KI_TPF"), 2);
    // Enter leaves the choice for the next field, whichever button has the cursor.
    key(w, Qt::Key_Return);
    EXPECT_EQ(at(w), "list");
    key(w, Qt::Key_Left); // in a list, Left goes back
    EXPECT_EQ(at(w), "KI_TPF");
    EXPECT_EQ(w->focusWidget(), w->control("KI_TPF")->findChildren<QRadioButton*>().at(1));
    key(w, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(at(w), "KI_RED");
    // Booked with type 2, the next invoice starts at type 1 and Enter still
    // goes on from its choice.
    w->enterField(std::string(books::kSaveEntry));
    settle();
    ASSERT_EQ(at(w), "KI_RED");
    EXPECT_EQ(text(w, "KI_RED"), "44");
    key(w, Qt::Key_Return);
    ASSERT_EQ(at(w), "KI_TPF");
    EXPECT_EQ(option(w, "KI_TPF"), 1);
    key(w, Qt::Key_Return);
    EXPECT_EQ(at(w), "list");
}

TEST_F(RapidEntryWindows, AnUnknownCodeOpensItsListAndAPickComesBackWithItsName) {
    auto* w = startFrom<BrowseKIFPED, UnosKIFPED>();
    ASSERT_NE(w, nullptr);
    w->enterField("KI_KUP");
    sink.sink.clear();
    w->entry("KI_KUP")->setFocus();
    typeEnter(w, "99");
    auto* list = dynamic_cast<kit::BrowseWindow*>(w->activeChild());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->procedure(), "BrowsePKOMIT");
    // It opens near the code typed: on the last partner.
    EXPECT_EQ(current(list, 3), "12");
    list->pick();
    settle();
    EXPECT_EQ(text(w, "KI_KUP"), "12");
    EXPECT_EQ(w->nameDisplay("KI_KUP")->text(), "Bez opcija");
    EXPECT_EQ(at(w), "KI_KUP");
    EXPECT_TRUE(w->typedSinceSave());
}

// An unknown code accepted with Enter holds the cursor until its list
// returns: the next field's rule runs on the code picked, never on the one
// no record has (the supplier's VAT options, the company's numbering).
TEST_F(RapidEntryWindows, AnUnknownCodeHoldsTheCursorUntilItsListReturns) {
    addOptions(1, 1, 1);
    struct Case {
        const char* window;
        const char* field;
        const char* list;
        const char* picked; // the code the list comes back with
        const char* next;   // where Enter goes with it
    };
    const Case cases[] = {
        {"KU", "KU_DOB", "BrowsePKOMIT", "10", "KU_INP"},
        {"KU", "KU_PRE", "BrowsePPODAC", "1", "KU_RAJ"},
        {"KI", "KI_PRE", "BrowsePPODAC", "1", "KI_RAJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        G1.reset();
        RapidEntryWindow* w = nullptr;
        if (c.window == std::string("KI")) w = startFrom<BrowseKIFPED, UnosKIFPED>();
        else w = startFrom<BrowseKUFPED, UnosKUFPED>();
        ASSERT_NE(w, nullptr);
        if (c.field == std::string("KU_DOB")) w->enterField(c.field);
        const std::string sequence = std::string(c.window) + "_RED";
        const QString number = text(w, sequence.c_str());
        sink.sink.clear();
        ASSERT_EQ(at(w), c.field);
        // Cancelled, the list leaves the cursor in the code; picked from, too.
        w->entry(c.field)->selectAll();
        for (bool pick : {false, true}) {
            typeEnter(w, "99");
            auto* list = dynamic_cast<kit::BrowseWindow*>(w->activeChild());
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->procedure(), c.list);
            EXPECT_TRUE(texts().empty()) << texts().front();
            EXPECT_EQ(G1.W1_PRE.load(), 0);
            EXPECT_EQ(text(w, sequence.c_str()), number);
            if (pick) {
                if (c.field == std::string("KU_DOB")) key(list, Qt::Key_Home);
                list->pick();
            } else {
                key(list, Qt::Key_Escape);
            }
            settle();
            ASSERT_TRUE(ended(list));
            EXPECT_EQ(at(w), c.field);
            EXPECT_EQ(w->entry(c.field)->selectedText(), w->entry(c.field)->text()) << "what is typed next replaces it";
            EXPECT_TRUE(texts().empty()) << texts().front();
        }
        EXPECT_EQ(text(w, c.field), c.picked);
        key(w, Qt::Key_Return);
        EXPECT_EQ(at(w), c.next);
        EXPECT_TRUE(texts().empty()) << texts().front();
        if (c.next != std::string("KU_INP")) {
            EXPECT_EQ(G1.W1_PRE.load(), 1);
            EXPECT_EQ(text(w, sequence.c_str()), "1"); // numbered for the company picked
        }
        w->frameWidget()->close();
        settle();
        browse->frameWidget()->close();
        settle();
    }
}

// Counts the caret's blinks of an entry: the timer events of its line
// control, which runs the caret while the entry has the cursor.
class Blinks : public QObject {
public:
    explicit Blinks(QLineEdit* e) {
        for (QObject* c : e->children())
            if (QByteArray(c->metaObject()->className()) == "QWidgetLineControl") c->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Timer) ++count;
        return false;
    }
    int count = 0;
};

// A rule that sends the cursor on from the field just entered leaves no
// caret blinking in that field, only in the one the cursor went to.
TEST_F(RapidEntryWindows, AFieldTheCursorPassesOverKeepsNoCaret) {
    addOptions(1, 1, 1);
    auto* w = startFrom<BrowseKUFPED, UnosKUFPED>();
    ASSERT_NE(w, nullptr);
    typeEnter(w, "1");
    typeEnter(w, "2");
    w->rules().L1.KU_BRJ = std::string_view("R-1");
    w->rules().L1.KU_DOB = 10;
    w->redraw();
    struct Case {
        const char* from;   // Enter here
        const char* passed; // the field whose rule sends the cursor on
        const char* to;
    };
    const Case cases[] = {
        {"KU_DAD", "KU_JCI", "KU_DAP"}, // a domestic invoice has no JCI
        {"KU_IDB", "W1_UPI", "KU_RED"}, // booked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passed);
        w->enterField(c.from);
        settle();
        Blinks passed(w->entry(c.passed)), to(w->entry(c.to));
        key(w, Qt::Key_Return);
        ASSERT_EQ(at(w), c.to);
        QTest::qWait(2 * QApplication::cursorFlashTime());
        EXPECT_GT(to.count, 0); // the way the blinks are counted sees them
        EXPECT_EQ(passed.count, 0);
    }
    EXPECT_EQ(records(data().KU), 1);
}

} // namespace
} // namespace tolvera::test
