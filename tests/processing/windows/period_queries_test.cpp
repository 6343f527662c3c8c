// The period queries: they open with the last choice made anywhere, store
// the entries in the shared selection, open the processing lists on their
// own station, and stay open or close as each button says.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/windows/mnemonics.h"
#include "dictionary/selection.h"
#include "books/windows/BrowseKIFPED.h"
#include "books/windows/BrowseKUFPED.h"
#include "masterdata/windows/BrowsePPODAC.h"
#include "processing/windows/ObradaKIFPED.h"
#include "processing/windows/ObradaKUFPED.h"
#include "processing/windows/ObradaKUFPED1.h"
#include "processing/windows/ObradaKUFPED2.h"
#include "processing/windows/UpitKIFPED.h"
#include "processing/windows/UpitKUFPED.h"
#include "processing/windows/procedures.h"
#include "shell/windows/register_fixture.h"
#include "shell/windows/value_entry.h"
#include "vat/windows/Pdvprijava.h"

namespace tolvera::test {
namespace {

using namespace kit;

// The tests work the query windows through their widgets: they fill the entries, click a button,
// then look at G1 and at the window the query has opened as its active child. G1 is the selection
// that all stations share, so a choice made in one window reaches another through it. For the same
// reason it has to be reset around each test, or one test's company and period would turn up in
// the next. Closing the opened list hands control back to the query, which then either ends or
// goes on with its entries intact.
Date day(int d, int m = 3) { return *Date::fromYmd(2010, m, d); }

class PeriodQueries : public RegisterTest {
protected:
    // The tests type companies by number, so 1 and 2 exist here and a number such as 9 is free to
    // stand for an unknown one.
    void SetUp() override {
        registerProcessingWindows();
        RegisterTest::SetUp();
        G1.reset();
        addCompany(1, "Alfa d.o.o.");
        addCompany(2, "Beta d.o.o.");
    }
    // G1 is reset last, so that anything the base teardown still stores there is cleared too.
    void TearDown() override {
        RegisterTest::TearDown();
        G1.reset();
    }
    // The order matters: QLineEdit::setText clears the modified flag, so the flag is set after it
    // to make the text count as typed by the user. The focus goes in first, so that moving on to
    // the next entry leaves this one as a user would.
    static void set(ValueEntry& e, const QString& text) {
        e.widget()->setFocus();
        e.widget()->setText(text);
        e.widget()->setModified(true);
        settle();
    }
};

TEST_F(PeriodQueries, AQueryOpensWithTheChoiceMadeLastInTheVatReturnWindow) {
    auto* vat = startOnNewStation<Pdvprijava>();
    settle();
    set(vat->company(), "2");
    set(vat->from(), "01.02.2010");
    set(vat->to(), "28.02.2010");
    // The computation stores the choice; its browse is not what this is about.
    vat->dalje()->click();
    // Waits at most 2000 turns of 5 ms, about ten seconds. ended() is asked first, so running() is
    // not called on a window that has already gone.
    for (int i = 0; i < 2000 && !ended(vat) && vat->running(); ++i) QTest::qWait(5);
    settle();
    // The query gets a station of its own, so the company and period can only have come through
    // the shared selection.
    auto* q = startOnNewStation<UpitKUFPED>();
    settle();
    EXPECT_EQ(q->windowTitle(), "Upit KUF");
    EXPECT_EQ(q->company().widget()->text(), "2");
    EXPECT_EQ(q->companyName()->text(), "Beta d.o.o.");
    EXPECT_EQ(q->from().widget()->text(), "01.02.2010");
    EXPECT_EQ(q->to().widget()->text(), "28.02.2010");
    EXPECT_EQ(q->page().widget()->text(), "1");
}

TEST_F(PeriodQueries, TheInstructionLinesAreTheQuerysOwn) {
    auto* kif = startOnNewStation<UpitKIFPED>();
    auto* kuf = startOnNewStation<UpitKUFPED>();
    settle();
    EXPECT_EQ(kif->windowTitle(), "Upit KIF");
    EXPECT_EQ(kif->instructions()->text(),
              "- U polje \"Broj stranice\" upisujete broj zadnje odštampane\nstranice uvećan za jedan.\n"
              "- U polje \"Redni broj\" upisujete broj zadnjeg odštampanog\nrednog broja uvećanog za jedan.");
    // This text differs from the KIF one in its last sentence, so the two queries cannot share one
    // string.
    EXPECT_EQ(kuf->instructions()->text(),
              "- U polje \"Broj stranice\" upisujete broj zadnje odštampane\nstranice uvećan za jedan.\n"
              "- u polje \"Redni broj' upisujete broj zadnjeg odštampanog\nrednog broja uvećan za jedan.");
    EXPECT_EQ(kif->button(0)->text(), "&Dalje");
    // These captions declare no Alt letter and the kit may add one to the shown text, so the
    // declared caption is compared. "&Dalje" and "&Izlaz" bring their own letter and are compared
    // as shown.
    EXPECT_EQ(kit::declaredCaption(kuf->button(0)), "Svi podaci");
    EXPECT_EQ(kit::declaredCaption(kuf->button(1)), "Domaća roba");
    EXPECT_EQ(kit::declaredCaption(kuf->button(2)), "Uvoz");
    EXPECT_EQ(kuf->izlaz()->text(), "&Izlaz");
}

TEST_F(PeriodQueries, EachButtonOpensItsListOnTheQuerysStationAndStaysOrCloses) {
    // The three lists are separate types, so each case brings its own test of the type. staysOpen
    // tells what the query does once its list is closed.
    struct Case {
        const char* name;
        int button;
        bool staysOpen;
        std::function<bool(KitWindow*)> isList;
    };
    const std::vector<Case> cases = {
        {"Svi podaci", 0, false, [](KitWindow* w) { return dynamic_cast<ObradaKUFPED*>(w) != nullptr; }},
        {"Domaća roba", 1, true, [](KitWindow* w) { return dynamic_cast<ObradaKUFPED1*>(w) != nullptr; }},
        {"Uvoz", 2, true, [](KitWindow* w) { return dynamic_cast<ObradaKUFPED2*>(w) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the values stored by the case before would satisfy the G1 checks even
        // if this button stored nothing.
        G1.reset();
        auto* q = startOnNewStation<UpitKUFPED>();
        settle();
        set(q->company(), "1");
        set(q->from(), "01.03.2010");
        set(q->to(), "31.03.2010");
        set(q->page(), "12");
        set(q->ordinal(), "345");
        q->button(c.button)->click();
        settle();
        KitWindow* list = q->activeChild();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(c.isList(list));
        EXPECT_EQ(&list->st(), &q->st()) << "the list runs on the query's station";
        // The entries arrive as typed values, not as text: "31.03.2010" as a date, "345" as a
        // number.
        EXPECT_EQ(G1.W1_PRE.load(), 1);
        EXPECT_EQ(G1.W1_DATOD.load(), day(1));
        EXPECT_EQ(G1.W1_DATDO.load(), day(31));
        EXPECT_EQ(G1.W1_BRSTR.load(), 12);
        EXPECT_EQ(G1.W1_ODBRI.load(), 345);
        // zatvori() belongs to the base that the three lists share, so one cast serves every case.
        static_cast<ProcessingWindow*>(list)->zatvori()->click();
        settle();
        EXPECT_EQ(ended(q), !c.staysOpen);
        if (c.staysOpen) {
            EXPECT_EQ(q->company().widget()->text(), "1");
            EXPECT_EQ(q->from().widget()->text(), "01.03.2010");
            EXPECT_EQ(q->ordinal().widget()->text(), "345");
            // A query that stayed open is left by its own button, so that none is carried into the
            // next case.
            q->izlaz()->click();
            settle();
            EXPECT_TRUE(ended(q));
        }
    }
}

TEST_F(PeriodQueries, DaljeOpensTheKifListAndTheQueryClosesAfterIt) {
    auto* q = startOnNewStation<UpitKIFPED>();
    settle();
    set(q->company(), "1");
    q->button(0)->click();
    settle();
    auto* list = dynamic_cast<ObradaKIFPED*>(q->activeChild());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->companyName()->text(), "Alfa d.o.o.");
    list->zatvori()->click();
    settle();
    EXPECT_TRUE(ended(q));
}

TEST_F(PeriodQueries, AnUnknownCompanyOpensTheListACompanyZeroIsTakenAsItIs) {
    auto* q = startOnNewStation<UpitKIFPED>();
    settle();
    set(q->company(), "9");
    // Tab leaves the entry, and that is when the number is looked up. With company 9 unknown, the
    // list of companies opens as a child.
    key(q, Qt::Key_Tab);
    auto* list = childOf<BrowsePPODAC>(q);
    ASSERT_NE(list, nullptr);
    list->finish(Response::Cancelled);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), q->company().widget()) << "a cancel keeps the user in the entry";
    set(q->company(), "0");
    key(q, Qt::Key_Tab);
    EXPECT_EQ(q->activeChild(), nullptr);
    q->button(0)->click();
    settle();
    EXPECT_NE(dynamic_cast<ObradaKIFPED*>(q->activeChild()), nullptr);
    EXPECT_EQ(G1.W1_PRE.load(), 0);
}

TEST_F(PeriodQueries, TheBookBrowsesObradaStartsTheirQuery) {
    auto* kuf = startOnNewStation<BrowseKUFPED>();
    auto* kif = startOnNewStation<BrowseKIFPED>();
    settle();
    for (BrowseWindow* b : std::initializer_list<BrowseWindow*>{kuf, kif}) {
        // The caption is asserted before the click, so a change in the order of the start buttons
        // stops the test instead of starting some other window.
        ASSERT_EQ(kit::declaredCaption(b->startButton(1)), "Obrada");
        EXPECT_TRUE(b->startButton(1)->isEnabled());
        b->startButton(1)->click();
        settle();
    }
    EXPECT_EQ(windowsOf<UpitKUFPED>().size(), 1u);
    EXPECT_EQ(windowsOf<UpitKIFPED>().size(), 1u);
    EXPECT_FALSE(kuf->isFinished()) << "the browse goes on beside its query";
}

} // namespace
} // namespace tolvera::test
