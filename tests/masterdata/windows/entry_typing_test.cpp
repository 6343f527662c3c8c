// What the entries let the user type: only what their picture reads, a
// multi-line box up to its limit with a line break as one character, and
// messages that name the field by its prompt.
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include "masterdata/windows/BrowseBANKE1.h"
#include "masterdata/windows/BrowseDRZAVE.h"
#include "shell/windows/form.h"
#include "shell/windows/window_fixture.h"

namespace tolvera::test {
namespace {

using namespace kit;

// An invoice form on the kit: a code, a BYTE code, dates, an amount.
class InvoiceForm : public FormWindow {
public:
    explicit InvoiceForm(ThreadPtr t)
        : FormWindow(std::move(t), {
              .procedure = "TestInvoiceForm",
              .title = "Faktura",
              .file = "KIFPED",
              .cancel = CancelSetting::Ask,
              .tabs = {{"Podaci",
                        {{"&Preduzeće:", "KI_PRE", "n_6"},
                         {"&Redni broj:", "KI_RED", "n-_11"},
                         {"&Tip fakture:", "KI_TPF", "n_3"},
                         {"&Datum fakture:", "KI_DAD", "d6."},
                         {"Iznos:", "KI_IZN", "n-17`2"},
                         {"", "KI_IZP", "n-17`2", {}, ControlKind::Entry, 0, true},
                         {"&Broj fakture:", "KI_BRJ", "s20"}}}},
          }) {}
};

class EntryTyping : public WindowTest {
protected:
    template <class W>
    W* open(Request rq = Request::None) {
        auto t = newThread();
        auto* w = new W(t);
        t->station->request = rq;
        w->open();
        settle();
        return w;
    }
    static QLineEdit* entry(FormWindow* f, const char* field) { return qobject_cast<QLineEdit*>(f->control(field)); }
    // The bank name of a partner bank record as stored.
    std::string storedBankName(std::int32_t code) {
        auto& d = data().BAN1;
        d.open();
        d.clear();
        d.BA1_SIB = code;
        std::string name = d.fetch(BANKE1::KeyBA1_SIB) ? d.BA1_NBA.str() : "(none)";
        d.close();
        return name;
    }
    // Typed key by key into the entry, from empty.
    static QString typed(QLineEdit* e, const QString& keys) {
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, keys);
        return e->text();
    }
};

TEST_F(EntryTyping, EntriesTakeOnlyWhatTheirPictureReads) {
    auto* f = open<InvoiceForm>(Request::Insert);
    struct Case {
        const char* field;
        const char* keys;
        const char* shows;
    };
    const Case cases[] = {
        {"KI_PRE", "12ab3", "123"},               // a code takes no letters
        {"KI_PRE", "1234567", "123456"},          // nor more digits than it shows
        {"KI_PRE", "-5", "5"},                    // nor a sign it can't read
        {"KI_RED", "-4-2", "-42"},                // a sign in front only
        {"KI_TPF", "2.5", "25"},                  // a whole number has no decimals
        {"KI_DAD", "31a.03x.2012", "31.03.2012"}, // digits and the points of a date
        {"KI_DAD", "31/03", "31"},
        {"KI_DAD", "1.2.20123", "1.2.2012"},
        {"KI_IZN", "-1.234,567", "-1.234,56"},    // two decimals
        {"KI_IZN", "12,5e", "12,5"},
        {"KI_IZN", "1.23,4", "1.234"},            // groups of three before the comma
        {"KI_BRJ", "F-12/2012 x", "F-12/2012 x"}, // a text takes anything
    };
    for (const Case& c : cases) EXPECT_EQ(typed(entry(f, c.field), c.keys), c.shows) << c.field << " " << c.keys;

    // A paste that the picture can't read is refused whole.
    QLineEdit* code = entry(f, "KI_PRE");
    typed(code, "7");
    QApplication::clipboard()->setText("12a");
    code->paste();
    EXPECT_EQ(code->text(), "7");
    QApplication::clipboard()->setText("12");
    code->paste();
    EXPECT_EQ(code->text(), "712");
    EXPECT_TRUE(titles().empty());
}

// A keystroke the entry refuses is told in the frame's status line with
// the field's prompt, so that "1234" typed into three digits is not taken
// for the 123 that stays.
TEST_F(EntryTyping, ARefusedKeystrokeIsToldWithTheFieldsPrompt) {
    auto* f = open<InvoiceForm>(Request::Insert);
    QStatusBar* line = frame->statusBar();
    struct Case {
        const char* field;
        const char* keys;
        const char* shows;
        const char* says; // "" when every key was taken
    } cases[] = {
        {"KI_TPF", "12", "12", ""},
        {"KI_TPF", "1234", "123", "Tip fakture: najviše cifara: 3; otkucani znak nije uzet."},
        {"KI_IZN", "12,345", "12,34", "Iznos: najviše cifara: "},
        {"KI_DAD", "31/", "31", "Datum fakture: samo datum (dd.mm.gggg); otkucani znak nije uzet."},
        {"KI_BRJ", "F-12/2012 ABCDEFGHIJKL", "F-12/2012 ABCDEFGHIJ", "Broj fakture: najviše znakova: 20;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.keys);
        line->clearMessage();
        EXPECT_EQ(typed(entry(f, c.field), c.keys), c.shows);
        const QString said = line->currentMessage();
        if (!*c.says) EXPECT_TRUE(said.isEmpty()) << said.toStdString();
        else EXPECT_TRUE(said.startsWith(QString::fromUtf8(c.says))) << said.toStdString();
    }
    EXPECT_TRUE(titles().empty()) << "told in the status line, not by a message box";

    // The next key taken takes the word back.
    QLineEdit* type = entry(f, "KI_TPF");
    typed(type, "1234");
    EXPECT_FALSE(line->currentMessage().isEmpty());
    QTest::keyClick(type, Qt::Key_Backspace);
    EXPECT_EQ(type->text(), "12");
    EXPECT_TRUE(line->currentMessage().isEmpty()) << line->currentMessage().toStdString();
}

TEST_F(EntryTyping, ALocatorEntryTakesOnlyWhatItsKeyReads) {
    auto* b = open<BrowseDRZAVE>();
    QLineEdit* loc = b->locatorEntry(0);
    ASSERT_NE(loc, nullptr);
    loc->setFocus();
    QTest::keyClicks(loc, "4x2");
    EXPECT_EQ(loc->text(), "42");
    // Closed with the typed code not yet accepted: nothing is looked for
    // in the files it has closed.
    key(b, Qt::Key_Escape);
    EXPECT_TRUE(ended(b));
    EXPECT_TRUE(titles().empty());
}

TEST_F(EntryTyping, MessagesNameTheFieldByItsPrompt) {
    struct Case {
        const char* field;
        const char* keys; // typed, each a beginning of a value the picture reads
        const char* says;
    };
    const Case cases[] = {
        {"KI_DAD", "31.02.2012", "Polje „Datum fakture“: Nemoguć datum"},
        {"KI_DAD", "31.0", "Polje „Datum fakture“: Pogrešan datum"},
        {"KI_TPF", "300", "Polje „Tip fakture“: Broj „300“ nije između 0 i 255."},
        {"KI_RED", "-", "Polje „Redni broj“: Pogrešan broj"},
        {"KI_IZN", "1.23", "Polje „Iznos“: Pogrešan broj"},
        // a control beside another is named by the prompt of its row
        {"KI_IZP", "1.2", "Polje „Iznos“: Pogrešan broj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        sink.sink.clear();
        auto* f = open<InvoiceForm>(Request::Insert);
        typed(entry(f, "KI_PRE"), "1");
        typed(entry(f, "KI_RED"), "1");
        typed(entry(f, c.field), c.keys);
        f->okButton()->click();
        settle();
        ASSERT_EQ(sink.sink.texts().size(), 1u);
        EXPECT_EQ(sink.sink.texts()[0].rfind(c.says, 0), 0u) << sink.sink.texts()[0];
        EXPECT_EQ(f->focusWidget(), f->control(c.field));
        f->finish(Response::Cancelled);
        settle();
    }
    auto& k = data().KI;
    k.open();
    EXPECT_EQ(k.records(), 0);
    k.close();
}

TEST_F(EntryTyping, AMultiLineBoxStopsAtItsLimitALineBreakCountingOne) {
    auto* b = open<BrowseBANKE1>();
    b->insertButton()->click();
    settle();
    auto* f = dynamic_cast<FormWindow*>(b->activeChild());
    ASSERT_NE(f, nullptr);
    auto* name = qobject_cast<QPlainTextEdit*>(f->control("BA1_NBA"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    // The name takes 40: 30 letters, Enter (a new line) and on.
    QTest::keyClicks(name, QString(30, 'a'));
    QTest::keyClick(name, Qt::Key_Return);
    settle();
    QTest::keyClicks(name, QString(12, 'b'));
    EXPECT_EQ(name->toPlainText(), QString(30, 'a') + "\n" + QString(9, 'b'));
    // Typed in the middle, it still stops; a paste keeps what fits.
    QTextCursor c = name->textCursor();
    c.setPosition(5);
    name->setTextCursor(c);
    QTest::keyClicks(name, "xyz");
    EXPECT_EQ(name->toPlainText().size(), 40);
    name->clear();
    name->insertPlainText("Prva\nDruga\n" + QString(50, 'c'));
    EXPECT_EQ(name->toPlainText(), "Prva\nDruga\n" + QString(29, 'c'));
    name->undo(); // the paste goes back whole, and comes again as it was kept
    EXPECT_EQ(name->toPlainText(), "");
    name->redo();
    EXPECT_EQ(name->toPlainText(), "Prva\nDruga\n" + QString(29, 'c'));

    f->okButton()->click();
    settle();
    EXPECT_EQ(b->activeChild(), nullptr);
    EXPECT_TRUE(titles().empty());
    EXPECT_EQ(storedBankName(1), "Prva\nDruga\n" + std::string(29, 'c'));
}

// A partner bank form whose name box takes fewer characters than the field.
class ShortNameForm : public FormWindow {
public:
    explicit ShortNameForm(ThreadPtr t)
        : FormWindow(std::move(t), {
              .procedure = "TestShortNameForm",
              .title = "Banka",
              .file = "BANKE1",
              .tabs = {{"Podaci",
                        {{"&Šifra:", "BA1_SIB", "n_6"},
                         {.prompt = "&Naziv banke:", .field = "BA1_NBA", .picture = "s40", .kind = ControlKind::Text, .chars = 10}}}},
          }) {}
};

TEST_F(EntryTyping, AStoredTextLongerThanItsBoxShowsWholeAndDoesNotGrow) {
    auto& d = data().BAN1;
    d.open();
    d.clear();
    d.BA1_SIB = 1;
    d.BA1_NBA = "Prva banka\nSarajevo, Titova 5";
    ASSERT_TRUE(d.insert());
    d.close();
    auto t = newThread();
    t->station->BAN1.open();
    t->station->BAN1.BA1_SIB = 1;
    ASSERT_TRUE(t->station->BAN1.fetch(BANKE1::KeyBA1_SIB));
    auto* f = new ShortNameForm(t);
    t->station->request = Request::Change;
    f->open();
    settle();
    auto* name = qobject_cast<QPlainTextEdit*>(f->control("BA1_NBA"));
    ASSERT_NE(name, nullptr);
    const QString stored = "Prva banka\nSarajevo, Titova 5";
    EXPECT_EQ(name->toPlainText(), stored);
    name->setFocus();
    name->moveCursor(QTextCursor::End);
    QTest::keyClicks(name, "xy");
    EXPECT_EQ(name->toPlainText(), stored); // no room beyond what it holds
    // Shortened, it keeps to what is left (as an entry does): the text
    // is on its way back within the limit.
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClicks(name, "6");
    const QString shortened = stored.chopped(2);
    EXPECT_EQ(name->toPlainText(), shortened);
    f->okButton()->click();
    settle();
    EXPECT_TRUE(titles().empty());
    t->station->BAN1.close();
    EXPECT_EQ(storedBankName(1), shortened.toStdString());
}

} // namespace
} // namespace tolvera::test
