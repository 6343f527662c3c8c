// The partner form: its tabs, prompts and limits, the four codes it looks
// up, what it stores (as tolvera-cli exports it), and the input it refuses.
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "shell/windows/mnemonics.h"
#include "masterdata/windows/BrowseBANKE1.h"
#include "masterdata/windows/BrowseDRZAVE.h"
#include "masterdata/windows/BrowseOPSTIN.h"
#include "masterdata/windows/BrowsePKOMIT.h"
#include "masterdata/windows/BrowseREGIJE.h"
#include "masterdata/windows/UpdatePKOMIT.h"
#include "masterdata/windows/partners_fixture.h"

namespace tolvera::test {
namespace {

using namespace kit;

// Drives the partner form as a user would and checks both the screen and the records left behind.
// Most tests start at insertForm, which opens a partner list, clicks its insert button and hands
// back the child form. They then fill entries, press keys or buttons, and read the outcome from
// the form, from exported or records, or from the messages collected in sink. The lookup tests
// must call addGeographyAndBanks before they open the form. The member list keeps the partner list
// within reach, so a test can close it, reopen a record or check its highlight.
class PartnerForm : public PartnersTest {
protected:
    // A partner form for a new partner, from the partner list.
    FormWindow* insertForm() {
        // Replaces the pointer of an earlier call, so a test that loops closes the previous list
        // first.
        list = openOnNewStation<BrowsePKOMIT>();
        list->insertButton()->click();
        settle();
        return childOf(list);
    }
    // Finds a label through its buddy, not its position. The result is null when no label names
    // the control as its buddy. Radio groups are not looked up here, because their prompt is the
    // title of the group box.
    static QLabel* promptOf(FormWindow* f, const std::string& field) {
        // The buddy is tested for null as well as compared. Otherwise a label without a buddy
        // would match a field whose control came back null.
        for (QLabel* l : f->findChildren<QLabel*>())
            if (l->buddy() && l->buddy() == f->control(field)) return l;
        return nullptr;
    }
    // The order of the result matters: choose counts positions in it, and the caption checks
    // compare it as a list.
    static QList<QRadioButton*> radios(FormWindow* f, const std::string& field) {
        return f->control(field)->findChildren<QRadioButton*>();
    }
    // Position `pos` of a radio group chosen (from 1).
    static void choose(FormWindow* f, const std::string& field, int pos) {
        // Positions count from 1 as the stored values do: position 2 of U3_OBV clicks index 1,
        // "Ne", and the record then holds 2. Position 0 would ask for index -1, so callers skip
        // the call when nothing is to be chosen.
        radios(f, field).at(pos - 1)->click();
        settle();
    }
    // The units sit in a multi-line box, not a line entry, so they are set here and not through
    // fill. The new text replaces the whole content.
    static void units(FormWindow* f, const QString& text) {
        static_cast<QPlainTextEdit*>(f->control("U3_ORG"))->setPlainText(text);
    }
    // Accepts the entry that has the cursor, as Enter does.
    static void accept(FormWindow* f) { key(f, Qt::Key_Return); }
    // The fields of the controls in the order Tab reaches them, from the first.
    static std::vector<std::string> tabOrder(FormWindow* f) {
        // Walks the focus chain, which is circular, once round from the country code. Starting
        // elsewhere would rotate the result and break the comparison with the expected order.
        std::vector<std::string> out;
        QWidget* first = f->control("U3_DRZ");
        QWidget* w = first;
        do {
            // Focus may land on an inner widget, such as a radio button inside its group, so the
            // climb through the parents finds the control that bears the field name. The form
            // itself ends the climb.
            for (QWidget* p = w; p && p != f; p = p->parentWidget()) {
                const std::string name = p->objectName().toStdString();
                // Comparing the pointer, not just the name, passes over widgets in the chain that
                // are no field's control, such as the "..." buttons.
                if (f->control(name) == p) {
                    // Neighbours of the same field count once: the two buttons of U3_OBV give one
                    // entry. A field met again later in the chain is added a second time, so a
                    // split order makes the comparison fail.
                    if (out.empty() || out.back() != name) out.push_back(name);
                    break;
                }
            }
            w = w->nextInFocusChain();
        } while (w && w != first);
        return out;
    }
    // Records of code and name into a register; `set` puts them into the buffer.
    template <class R, class Set>
    static void put(File<R>& f, std::initializer_list<std::pair<int, const char*>> rows, Set set) {
        f.open();
        // The result of toCp1250 is dereferenced unchecked, so the names passed in must be
        // representable in Windows-1250.
        for (const auto& [code, name] : rows) {
            // The buffer is emptied for each row, so fields that `set` leaves alone carry nothing
            // over from the row before.
            f.clear();
            set(f, code, *toCp1250(name));
            // ASSERT_TRUE returns from the function it stands in, which is why put returns void.
            // After a failure the calling test still goes on.
            ASSERT_TRUE(f.insert());
        }
        f.close();
    }
    // The codes leave gaps on purpose for the lookup tests: country 2 is unknown and lies between
    // 1 and 3, so a list opened for it has a definite next code.
    void addGeographyAndBanks() {
        Station& s = data();
        put(s.DRZ, {{1, "Bosna i Hercegovina"}, {3, "Hrvatska"}, {8, "Srbija"}}, [](auto& f, int c, const std::string& n) {
            f.DA_DRZ = c;
            f.DA_NAD = n;
        });
        put(s.REG, {{2, "Posavina"}, {5, "Hercegovina"}}, [](auto& f, int c, const std::string& n) {
            f.REG_SRE = c;
            f.REG_NAZ = n;
        });
        put(s.OPS, {{4, "Brčko"}, {9, "Žepče"}}, [](auto& f, int c, const std::string& n) {
            f.NA_OPS = c;
            f.NA_NOP = n;
        });
        put(s.BAN1, {{6, "Sparkasse Bank"}, {7, "Raiffeisen Bank"}}, [](auto& f, int c, const std::string& n) {
            f.BA1_SIB = c;
            // Both banks get the same text here and differ only in BA1_NB1, so a form that
            // displayed the wrong one of the two fields would be caught.
            f.BA1_NBA = "Banka";
            f.BA1_NB1 = n;
        });
    }
    BrowsePKOMIT* list = nullptr;
};

// One row for each control. The order of the rows is itself expected data, since it is compared
// with the order in which Tab reaches the controls.
struct ControlCase {
    int tab;
    const char* prompt;
    const char* field;
    int limit; // characters the entry takes; 0 for a radio group
};

TEST_F(PartnerForm, FourTabsOfPromptsInTabOrderWithTheirLimits) {
    const ControlCase cases[] = {
        {0, "&Država:", "U3_DRZ", 6},
        {0, "Regija:", "U3_SRE", 4},
        {0, "&Opština:", "U3_OPS", 6},
        {0, "&Šifra komitenta:", "U3_SPA", 6},
        {0, "&Banka:", "U3_SIB", 6},
        {0, "Naziv komitenta:", "U3_NPA", 30},
        {0, "&Sjedište:", "U3_MPA", 25},
        {0, "&Adresa:", "U3_ADR", 40},
        {1, "Institucija registracije:", "U3_SU1", 50},
        {1, "Broj pod kojim je reg.", "U3_SU2", 30},
        {1, "Identifikacioni broj:", "U3_MBR", 25},
        {1, "&Poreski broj:", "U3_POB", 15},
        {1, "&Telefoni:", "U3_TEL", 25},
        {1, "&Veb stranica:", "U3_VEB", 25},
        {1, "&Email:", "U3_EMA", 25},
        {2, "Organizacione jedinice", "U3_ORG", 5000},
        {3, "Obveznik PDV", "U3_OBV", 0},
        {3, "Poresko područje", "U3_PPO", 0},
    };
    FormWindow* f = insertForm();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->procedure(), "UpdatePKOMIT");
    EXPECT_EQ(f->windowTitle(), "Dodavanje");
    ASSERT_EQ(f->tabs()->count(), 4);
    EXPECT_EQ(f->tabs()->tabText(0), "Pidaci-1");
    EXPECT_EQ(f->tabs()->tabText(1), "Podaci-2");
    EXPECT_EQ(f->tabs()->tabText(2), "Organizacione jedinice");
    EXPECT_EQ(f->tabs()->tabText(3), "Podaci za PDV");
    EXPECT_EQ(kit::declaredCaption(f->okButton()), "Upis");
    EXPECT_EQ(kit::declaredCaption(f->cancelButton()), "Zatvori");
    std::vector<std::string> order;
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.field);
        // Collects the expected Tab order from the table, so moving a row changes what the test
        // demands.
        order.push_back(c.field);
        QWidget* w = f->control(c.field);
        ASSERT_NE(w, nullptr);
        // Ancestry shows which page holds the control, whether or not that page is the current
        // one.
        EXPECT_TRUE(f->tabs()->widget(c.tab)->isAncestorOf(w));
        if (c.limit == 0) {
            auto* g = qobject_cast<QGroupBox*>(w);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->title(), c.prompt);
        } else {
            QLabel* p = promptOf(f, c.field);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->text(), c.prompt);
            // The limit is compared only where entryOf yields a line entry.
            if (auto* e = entryOf(f, c.field)) {
                EXPECT_EQ(e->maxLength(), c.limit);
            }
        }
    }
    EXPECT_EQ(tabOrder(f), order);
    QStringList vat, area;
    for (QRadioButton* r : radios(f, "U3_OBV")) vat << r->text();
    // The order of the captions gives the stored numbers their meaning: "Distrikt Brčko" is third,
    // so choosing it stores 3 in U3_PPO.
    for (QRadioButton* r : radios(f, "U3_PPO")) area << r->text();
    EXPECT_EQ(vat, QStringList({"Da", "Ne"}));
    EXPECT_EQ(area, QStringList({"Federacija BiH", "Republika Srpska", "Distrikt Brčko"}));
    // The cursor starts in the country code, and the looked-up codes carry
    // their "..." button.
    EXPECT_EQ(f->focusWidget(), f->control("U3_DRZ"));
    for (const char* code : {"U3_DRZ", "U3_SRE", "U3_OPS", "U3_SIB"})
        EXPECT_NE(f->findChild<QPushButton*>(QString(code) + "_list"), nullptr) << code;
}

// One partner to type in. The position fields double as the expected stored values, with 0 both
// for "do not click" and for the 0 the record must then hold.
struct StoredCase {
    std::int32_t code;
    const char* name;
    const char* town;
    const char* id;  // identification number
    const char* tax; // tax number
    int vat;         // radio position, 0: none chosen
    int area;
};

TEST_F(PartnerForm, WhatIsTypedIsStoredAndExportedExactly) {
    const StoredCase cases[] = {
        {101, "Čelik Šamac d.o.o.", "Šamac", "4200000000001", "200000000001", 1, 1},
        {102, "Ćevabdžinica \"Željo\"", "Sarajevo", "4200000000002", "", 2, 1},
        {103, "Đurđevak; Žepče", "Žepče", "4400000000003", "440000000003", 1, 2},
        {104, "Šipad Brčko", "Brčko", "4600000000004", "460000000004", 1, 3},
        {105, "Obrt Žarko", "Bihać", "", "", 0, 0},
    };
    // Line breaks, an empty line, quotes, a semicolon and Bosnian letters are mixed here, so that
    // losing or altering one of them on the way to the export shows up.
    const QString unitsText = QString::fromUtf8("Uprava: Sarajevo, Ćemaluša 5\nPoslovnica Žepče\n\nSkladište \"Đurđevac\"; Čapljina");
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.code);
        FormWindow* f = insertForm();
        ASSERT_NE(f, nullptr);
        fill(f, "U3_SPA", QString::number(c.code));
        fill(f, "U3_NPA", QString::fromUtf8(c.name));
        fill(f, "U3_MPA", QString::fromUtf8(c.town));
        fill(f, "U3_ADR", QString::fromUtf8("Maršala Tita 12"));
        fill(f, "U3_SU1", QString::fromUtf8("Općinski sud Sarajevo"));
        fill(f, "U3_SU2", "UF/I-1234/05");
        fill(f, "U3_MBR", c.id);
        fill(f, "U3_POB", c.tax);
        fill(f, "U3_TEL", "033/123-456, 061/987-654");
        fill(f, "U3_VEB", "www.primjer.ba");
        fill(f, "U3_EMA", "ured@primjer.ba");
        units(f, unitsText);
        // Partner 105 has 0 in both positions and skips both clicks, which tests that a group left
        // alone is stored as 0.
        if (c.vat) choose(f, "U3_OBV", c.vat);
        if (c.area) choose(f, "U3_PPO", c.area);
        f->okButton()->click();
        settle();
        EXPECT_TRUE(ended(f));
        list->closeButton()->click();
        settle();
    }
    EXPECT_TRUE(titles().empty());
    auto rows = exported("PKOMIT");
    // A wrong count must stop the test here, because the loop below pairs row i with case i. The
    // pairing works because the cases are entered in ascending order of code.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const StoredCase& c = cases[i];
        auto& r = rows[i];
        SCOPED_TRACE(c.code);
        EXPECT_EQ(r["U3_SPA"], std::to_string(c.code));
        EXPECT_EQ(r["U3_NPA"], c.name);
        EXPECT_EQ(r["U3_MPA"], c.town);
        EXPECT_EQ(r["U3_ADR"], "Maršala Tita 12");
        EXPECT_EQ(r["U3_SU1"], "Općinski sud Sarajevo");
        EXPECT_EQ(r["U3_SU2"], "UF/I-1234/05");
        EXPECT_EQ(r["U3_MBR"], c.id);
        EXPECT_EQ(r["U3_POB"], c.tax);
        EXPECT_EQ(r["U3_TEL"], "033/123-456, 061/987-654");
        EXPECT_EQ(r["U3_VEB"], "www.primjer.ba");
        EXPECT_EQ(r["U3_EMA"], "ured@primjer.ba");
        // A line break is one character in the record, as in the box.
        EXPECT_EQ(r["U3_ORG"], "Uprava: Sarajevo, Ćemaluša 5\nPoslovnica Žepče\n\nSkladište \"Đurđevac\"; Čapljina");
        EXPECT_EQ(r["U3_OBV"], std::to_string(c.vat));
        EXPECT_EQ(r["U3_PPO"], std::to_string(c.area));
        // These codes were never typed, and an untouched code has to be stored as 0. U3_MKO is not
        // among the controls checked above, yet it must come out as 0 too.
        for (const char* zero : {"U3_DRZ", "U3_SRE", "U3_OPS", "U3_SIB", "U3_MKO"}) EXPECT_EQ(r[zero], "0") << zero;
    }

    // Changed: the form shows what is stored, and a radio choice moves.
    list = openOnNewStation<BrowsePKOMIT>();
    // 105 is the highest code, so the record changed here is the one that rows.back() reads after
    // the save.
    list->locate("105");
    list->changeButton()->click();
    settle();
    FormWindow* f = childOf(list);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Promjena");
    EXPECT_EQ(entryOf(f, "U3_NPA")->text(), "Obrt Žarko");
    EXPECT_EQ(static_cast<QPlainTextEdit*>(f->control("U3_ORG"))->toPlainText(), unitsText);
    // A stored 0 must not preselect a button, or saving without a click would turn "none chosen"
    // into an answer.
    for (QRadioButton* r : radios(f, "U3_OBV")) EXPECT_FALSE(r->isChecked());
    choose(f, "U3_OBV", 2);
    choose(f, "U3_PPO", 2);
    f->okButton()->click();
    settle();
    rows = exported("PKOMIT");
    EXPECT_EQ(rows.back()["U3_OBV"], "2");
    EXPECT_EQ(rows.back()["U3_PPO"], "2");
    // Both records were given the same units, so equality with the untouched first one shows that
    // loading and saving again did not alter the line breaks.
    EXPECT_EQ(rows.back()["U3_ORG"], rows.front()["U3_ORG"]);
}

// In each row `next` is the smallest existing code above `unknown`: for U3_OPS the codes are 4 and
// 9, so typing 5 must start the list at 9. `known` differs from `next`, so the displayed name has
// to change between the steps.
struct LookupCase {
    const char* field;
    const char* list;    // the selection list's procedure
    const char* unknown; // typed: no such code
    const char* next;    // the code the list starts at
    const char* known;
    const char* name;    // shown beside the known code
};

TEST_F(PartnerForm, EachLookedUpCodeOpensItsListWhenUnknownAndShowsTheNameOfAPick) {
    addGeographyAndBanks();
    const LookupCase cases[] = {
        {"U3_DRZ", "BrowseDRZAVE", "2", "3", "8", "Srbija"},
        {"U3_SRE", "BrowseREGIJE", "3", "5", "2", "Posavina"},
        {"U3_OPS", "BrowseOPSTIN", "5", "9", "4", "Brčko"},
        // The bank shows the first further bank of its record.
        {"U3_SIB", "BrowseBANKE1", "1", "6", "7", "Raiffeisen Bank"},
    };
    FormWindow* f = insertForm();
    ASSERT_NE(f, nullptr);
    // The form is saved at the end of the test, and a partner without a code would be refused.
    fill(f, "U3_SPA", "500");
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.field);
        QLineEdit* e = entryOf(f, c.field);
        QLabel* name = f->lookupDisplay(c.field);
        ASSERT_NE(name, nullptr);

        // Unknown: the list opens for selection at the first code after it.
        fill(f, c.field, c.unknown);
        accept(f);
        auto* sel = childOf<BrowseWindow>(f);
        ASSERT_NE(sel, nullptr);
        EXPECT_EQ(sel->procedure(), c.list);
        EXPECT_TRUE(sel->selecting());
        EXPECT_TRUE(sel->selectButton()->isVisible());
        // While the selection list is open the form must take no input. It is enabled again once
        // the pick is made.
        EXPECT_FALSE(f->isEnabled());
        EXPECT_EQ(sel->focusWidget(), sel->list()); // Enter there picks, not a button
        EXPECT_EQ(current(sel, 0), c.next);
        sel->selectButton()->click();
        settle();
        EXPECT_EQ(e->text(), c.next);
        // Only the presence of a name is checked after the pick. The exact text is compared below
        // with the known code.
        EXPECT_FALSE(name->text().isEmpty());
        EXPECT_TRUE(f->isEnabled());

        // Closed without a pick: the typed code stays, the cursor on it.
        fill(f, c.field, c.unknown);
        accept(f);
        // Fetched again, because the list of the first round has ended and a new one was opened.
        sel = childOf<BrowseWindow>(f);
        ASSERT_NE(sel, nullptr);
        key(sel, Qt::Key_Escape);
        EXPECT_EQ(childOf<BrowseWindow>(f), nullptr);
        EXPECT_FALSE(f->isFinished());
        EXPECT_EQ(e->text(), c.unknown);
        EXPECT_EQ(f->focusWidget(), e);

        // Known: its name, no list.
        fill(f, c.field, c.known);
        accept(f);
        EXPECT_EQ(childOf<BrowseWindow>(f), nullptr);
        EXPECT_EQ(name->text(), QString::fromUtf8(c.name));
    }
    // "..." opens the list at the code on screen; a pick replaces it.
    f->findChild<QPushButton*>("U3_DRZ_list")->click();
    settle();
    auto* sel = childOf<BrowseWindow>(f);
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(current(sel, 0), "8");
    sel->list()->setFocus();
    // The list stands on 8, so Home moves to the first country, 1. That makes the pick differ from
    // the code already in the entry.
    key(sel->list(), Qt::Key_Home);
    sel->selectButton()->click();
    settle();
    EXPECT_EQ(entryOf(f, "U3_DRZ")->text(), "1");
    EXPECT_EQ(f->lookupDisplay("U3_DRZ")->text(), "Bosna i Hercegovina");

    // 0 is no code: no list, no name, and it is saved so.
    fill(f, "U3_SRE", "0");
    // The region held 2 with the name "Posavina" from the loop, so this also checks that the old
    // name is wiped.
    accept(f);
    EXPECT_EQ(childOf<BrowseWindow>(f), nullptr);
    EXPECT_TRUE(f->lookupDisplay("U3_SRE")->text().isEmpty());
    f->okButton()->click();
    settle();
    EXPECT_TRUE(ended(f));
    auto rows = exported("PKOMIT");
    ASSERT_EQ(rows.size(), 1u);
    // The values trace back to the last action on each field: country 1 picked through "...",
    // region 0 typed, and municipality 4 and bank 7 left from the known codes in the loop.
    EXPECT_EQ(rows[0]["U3_DRZ"], "1");
    EXPECT_EQ(rows[0]["U3_SRE"], "0");
    EXPECT_EQ(rows[0]["U3_OPS"], "4");
    EXPECT_EQ(rows[0]["U3_SIB"], "7");

    // Opened again, the form shows the names of the codes it holds.
    list->changeButton()->click();
    settle();
    // The saved form has ended, so the pointer is replaced. The list needs no locating, as it
    // holds just this one partner.
    f = childOf(list);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lookupDisplay("U3_DRZ")->text(), "Bosna i Hercegovina");
    EXPECT_EQ(f->lookupDisplay("U3_OPS")->text(), "Brčko");
    EXPECT_EQ(f->lookupDisplay("U3_SIB")->text(), "Raiffeisen Bank");
    EXPECT_TRUE(f->lookupDisplay("U3_SRE")->text().isEmpty());
}

TEST_F(PartnerForm, EnterAndTheArrowsGoFromCodeToCodeTabReachesTheListButton) {
    addGeographyAndBanks();
    FormWindow* f = insertForm();
    ASSERT_NE(f, nullptr);
    QPushButton* dots = f->findChild<QPushButton*>("U3_DRZ_list");
    fill(f, "U3_DRZ", "8");
    key(f, Qt::Key_Return); // known: its name, and on to the region
    EXPECT_EQ(f->lookupDisplay("U3_DRZ")->text(), "Srbija");
    EXPECT_EQ(f->focusWidget(), f->control("U3_SRE"));
    key(f, Qt::Key_Up);
    EXPECT_EQ(f->focusWidget(), f->control("U3_DRZ"));
    key(f, Qt::Key_Down);
    EXPECT_EQ(f->focusWidget(), f->control("U3_SRE"));
    // Goes back to the country code first, so that Tab starts from the same entry that Enter left.
    // Enter went on to the region, while Tab stops at the button between them.
    key(f, Qt::Key_Up);
    key(f, Qt::Key_Tab);
    EXPECT_EQ(f->focusWidget(), dots);
    // Enter on it opens the list at the code; closed, the cursor is back on the code.
    key(f, Qt::Key_Return);
    auto* sel = childOf<BrowseWindow>(f);
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(current(sel, 0), "8");
    key(sel, Qt::Key_Escape);
    EXPECT_EQ(f->focusWidget(), f->control("U3_DRZ"));
    EXPECT_EQ(entryOf(f, "U3_DRZ")->text(), "8");
}

// `says` is searched for inside the message, so the rest of the wording may change without
// breaking the test.
struct BadCase {
    const char* field;
    const char* text;
    const char* says; // a part of the message
};

TEST_F(PartnerForm, BadInputIsRefusedWithAMessageAndNothingIsStored) {
    const BadCase cases[] = {
        {"U3_NPA", "Ωmega d.o.o.", "Windows-1250"},
        {"U3_ADR", "Ulica ☺ 5", "Windows-1250"},
        {"U3_ORG", "Poslovnica 日本", "Windows-1250"},
        {"U3_SPA", "-5", "Negativan"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.field);
        // Messages of the previous round are dropped, so the count of exactly one below belongs to
        // this case alone.
        sink.sink.clear();
        FormWindow* f = insertForm();
        ASSERT_NE(f, nullptr);
        // A valid code goes in first, so the field under test is the only thing wrong. In the
        // U3_SPA case the -5 then overwrites the 77.
        fill(f, "U3_SPA", "77");
        if (std::string(c.field) == "U3_ORG") units(f, QString::fromUtf8(c.text));
        else fill(f, c.field, QString::fromUtf8(c.text));
        f->okButton()->click();
        settle();
        // Has to stop the test when there is no message, because the next check reads element 0.
        ASSERT_EQ(sink.sink.texts().size(), 1u);
        EXPECT_NE(sink.sink.texts()[0].find(c.says), std::string::npos) << sink.sink.texts()[0];
        EXPECT_FALSE(f->isFinished());
        EXPECT_EQ(f->focusWidget(), f->control(c.field)); // on the wrong field's tab
        EXPECT_EQ(records(data().PKO), 0);
        // The form still holds typed text, so cancelling asks whether to save. The answer must be
        // in place before the click, and No leaves the file empty for the next case.
        sink.sink.answers = {Button::No};
        f->cancelButton()->click();
        settle();
        list->closeButton()->click();
        settle();
    }
    // A partner needs a code.
    sink.sink.clear();
    FormWindow* f = insertForm();
    fill(f, "U3_NPA", "Bez šifre");
    f->okButton()->click();
    settle();
    EXPECT_EQ(sink.sink.texts(), std::vector<std::string>({"Šifra komitenta mora biti upisana."}));
    EXPECT_EQ(f->focusWidget(), f->control("U3_SPA"));
    EXPECT_EQ(records(data().PKO), 0);
    // Typing stops at the entry's limit, also where the field holds more.
    QLineEdit* tel = entryOf(f, "U3_TEL");
    // The page with the telephone entry is brought to the front first, because a widget on a
    // hidden page cannot receive the focus.
    f->tabs()->setCurrentIndex(1);
    tel->setFocus();
    // 30 digits are typed and 25 remain: the entry ignores the surplus keys and gives no error.
    QTest::keyClicks(tel, QString(30, '7'));
    EXPECT_EQ(tel->text(), QString(25, '7'));
    QLineEdit* code = entryOf(f, "U3_SPA");
    f->tabs()->setCurrentIndex(0);
    code->setFocus();
    // Anything already in the entry would use up part of its six characters, and the result would
    // no longer be the first six digits typed.
    code->clear();
    QTest::keyClicks(code, "1234567");
    EXPECT_EQ(code->text(), "123456");
}

TEST_F(PartnerForm, ADuplicateCodeIsRefusedAndTheFormKeepsWhatWasTyped) {
    // Puts code 300 in the file before the form opens, so that typing the same code collides with
    // it.
    add({300, 0, 0, 0, "Prvi", "Tuzla", ""});
    FormWindow* f = insertForm();
    ASSERT_NE(f, nullptr);
    fill(f, "U3_SPA", "300");
    fill(f, "U3_NPA", QString::fromUtf8("Drugi Šešelj"));
    f->okButton()->click();
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({"Duplicate Key Error"}));
    ASSERT_FALSE(f->isFinished());
    EXPECT_EQ(entryOf(f, "U3_NPA")->text(), QString::fromUtf8("Drugi Šešelj"));
    // Only the code is changed. The second save succeeding with the name typed before shows that
    // the refusal lost no input.
    fill(f, "U3_SPA", "301");
    f->okButton()->click();
    settle();
    EXPECT_TRUE(ended(f));
    auto rows = exported("PKOMIT");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["U3_NPA"], "Prvi");
    EXPECT_EQ(rows[1]["U3_NPA"], "Drugi Šešelj");
    // Column 3 of the list is the partner code. After the save the highlight has to be on the new
    // record, not on 300.
    EXPECT_EQ(current(list, 3), "301");
}

TEST_F(PartnerForm, CancelAsksSaveRecordAndTheHistoryKeyIsCtrlWithTheKeyOfCodeDE) {
    FormWindow* f = insertForm();
    ASSERT_NE(f, nullptr);
    fill(f, "U3_SPA", "1");
    fill(f, "U3_MPA", QString::fromUtf8("Goražde"));
    // The three answers end differently: Cancel returns to the open form, Yes saves and closes it,
    // and No, used at the end, closes it without a record.
    sink.sink.answers = {Button::Cancel};
    f->cancelButton()->click();
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({"Save Record"}));
    ASSERT_FALSE(f->isFinished());
    sink.sink.answers = {Button::Yes};
    f->cancelButton()->click();
    settle();
    EXPECT_TRUE(ended(f));
    EXPECT_EQ(records(data().PKO), 1);

    list->insertButton()->click();
    settle();
    f = childOf(list);
    ASSERT_NE(f, nullptr);
    QLineEdit* town = entryOf(f, "U3_MPA");
    town->setFocus();
    // Ctrl+H is pressed first to show that it recalls nothing. Only the apostrophe key with Ctrl
    // brings back the town, which was stored by the form saved above.
    QTest::keyClick(town, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(town->text().isEmpty());
    QTest::keyClick(town, Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(town->text(), QString::fromUtf8("Goražde"));
    // Nothing changed but the recalled town: cancel with No leaves nothing.
    sink.sink.clear();
    sink.sink.answers = {Button::No};
    f->cancelButton()->click();
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({"Save Record"}));
    EXPECT_EQ(records(data().PKO), 1);
}

// Opens the form directly on a thread of its own, without a partner list, because the request is
// set by hand here.
TEST_F(PartnerForm, ViewedItIsTitledUpitAndSavesNothing) {
    add({12, 0, 0, 0, "Gledani", "Mostar", ""});
    auto t = newThread();
    t->station->PKO.open();
    t->station->PKO.clear();
    t->station->PKO.U3_SPA = 12;
    // The form shows the record found in the station's buffer, so the partner must be fetched
    // before the form is opened.
    ASSERT_TRUE(t->station->PKO.fetch(PKOMIT::KeyU3_SPA));
    auto* f = new UpdatePKOMIT(t);
    // Set before open, so that the form starts in view mode.
    t->station->request = Request::View;
    Response got = Response::None;
    // The callback writes into a local variable by reference, so the form has to end before this
    // test returns.
    f->open([&](Response r) { got = r; });
    settle();
    EXPECT_EQ(f->windowTitle(), "Upit");
    EXPECT_EQ(entryOf(f, "U3_NPA")->text(), "Gledani");
    entryOf(f, "U3_NPA")->setText("Promijenjeno");
    f->okButton()->click();
    settle();
    // OK on a viewed record reports Cancelled, so a caller does not take the visit for a change,
    // even though the name on screen was altered.
    EXPECT_EQ(got, Response::Cancelled);
    t->station->PKO.close();
    EXPECT_EQ(exported("PKOMIT").at(0)["U3_NPA"], "Gledani");
    // Leaving a viewed form must not raise the "Save Record" question either.
    EXPECT_TRUE(titles().empty());
}

} // namespace
} // namespace tolvera::test
