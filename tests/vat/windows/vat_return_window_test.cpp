// Pdvprijava as the user runs it: the boxes it adds equal tolvera-cli pdv's,
// a return computed again is replaced only on Yes, a refused return adds
// nothing, and the return's browse and form that open after it.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "shell/windows/mnemonics.h"
#include "dictionary/csv_format.h"
#include "dictionary/csv_values.h"
#include "dictionary/selection.h"
#include "masterdata/windows/BrowsePPODAC.h"
#include "shell/windows/report_preview.h"
#include "shell/windows/report_run.h"
#include "shell/windows/value_entry.h"
#include "shell/windows/register_fixture.h"
#include "vat/windows/BrowsePDVPRV.h"
#include "vat/windows/BrowseREGURED.h"
#include "vat/windows/Pdvprijava.h"
#include "vat/windows/PrintPDVPRV.h"
#include "vat/windows/UpdatePDVPRV.h"

namespace tolvera::test {
namespace {

using namespace kit;

// Takes the day first, unlike fromYmd(), so dates read here as they do on screen. The result is
// dereferenced unchecked and must be a real date.
Date d(int day, int month, int year) { return *Date::fromYmd(year, month, day); }
// Amounts are written with a decimal point and no thousands separator, as in "1200.00"; text that
// does not parse must not be passed.
Decimal a(const char* s) { return *Decimal::parsePlain(s); }

// Gives the tests a small set of invoices whose boxes can be added by hand, and helpers that run
// the window and read back what it stored.
class VatReturnWindow : public RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        // G1 is shared by the whole process, so it is reset here and again in TearDown();
        // otherwise one test's company and period would reach the next.
        G1.reset();
        Station& s = data();
        // The files are opened once here because the helpers below just clear, fill and insert,
        // without opening anything themselves.
        for (FileInstance* f : std::initializer_list<FileInstance*>{&s.KI, &s.KU, &s.PPO, &s.KON2, &s.REG2, &s.PDV}) f->open();
        company(1, "Alfa d.o.o.");
        company(2, "Beta d.o.o.");
        s.KON2.clear();
        // Company 1 alone gets a goods accounts record, so a return of company 2 has nobody to
        // name.
        s.KON2.KON_PRE = 1;
        s.KON2.KON_ODG = "Amra Hodzic";
        ASSERT_TRUE(s.KON2.insert());
        s.REG2.clear();
        s.REG2.REG_BRJ = 7;
        s.REG2.REG_MST = "71000 Sarajevo";
        ASSERT_TRUE(s.REG2.insert());
        // March 2010 of company 1, both ends of the period, one before and
        // one after; company 2 inside the period.
        kif(1, 1, d(1, 3, 2010), "1000.00", "170.00");
        kif(1, 2, d(31, 3, 2010), "200.00", "34.00");
        kif(1, 3, d(1, 4, 2010), "5000.00", "850.00");
        kif(2, 1, d(15, 3, 2010), "7000.00", "1190.00");
        // The receipt date decides the period. This invoice is dated 20 February but received on 2
        // March, so it counts; the one dated 30 March and received on 2 April does not.
        kuf(1, 1, d(20, 2, 2010), d(2, 3, 2010), 1, "100.00", "17.00");
        kuf(1, 2, d(10, 3, 2010), d(11, 3, 2010), 2, "300.00", "51.00");
        kuf(1, 3, d(30, 3, 2010), d(2, 4, 2010), 1, "999.00", "169.83");
        G1.W1_PRE = 1;
        G1.W1_DATOD = d(1, 3, 2010);
        G1.W1_DATDO = d(31, 3, 2010);
    }
    void TearDown() override {
        // Windows are closed before the base class tears down the data they work on. The station
        // is null when a test opened no window on one.
        if (station) station->closeAll();
        RegisterTest::TearDown();
        G1.reset();
    }

    void company(int code, const char* name) {
        Station& s = data();
        s.PPO.clear();
        s.PPO.U1_PRE = code;
        s.PPO.U1_NPR = name;
        ASSERT_TRUE(s.PPO.insert());
    }
    // KI_DAD places the invoice in the period, KI_OSN is summed into PDV_ILP and KI_IPO into
    // PDV_IZP.
    void kif(int pre, int red, Date dad, const char* osn, const char* ipo) {
        Station& s = data();
        s.KI.clear();
        s.KI.KI_PRE = pre;
        s.KI.KI_RED = red;
        s.KI.KI_DAD = dad;
        s.KI.KI_OSN = a(osn);
        s.KI.KI_IPO = a(ipo);
        ASSERT_TRUE(s.KI.insert());
    }
    // One date fills both KU_DAD and KU_DAO, while KU_DAP, the receipt, is given apart. KU_VRS
    // chooses the box: the 100.00 of kind 1 lands in PDV_ULP and the 300.00 of kind 2 in PDV_VUZ.
    void kuf(int pre, int red, Date dad, Date dap, int vrs, const char* inp, const char* iup) {
        Station& s = data();
        s.KU.clear();
        s.KU.KU_PRE = pre;
        s.KU.KU_RED = red;
        s.KU.KU_DAD = dad;
        s.KU.KU_DAO = dad;
        s.KU.KU_DAP = dap;
        s.KU.KU_VRS = vrs;
        s.KU.KU_INP = a(inp);
        s.KU.KU_IUP = a(iup);
        ASSERT_TRUE(s.KU.insert());
    }

    // The window opened from the menu, the office typed, "&Dalje" pressed,
    // and the computation waited for.
    Pdvprijava* compute(int office = 7) {
        // The pointer is returned even when the window has closed after its work, so a caller has
        // to ask ended(w) before using it.
        auto* w = startOnNewStation<Pdvprijava>();
        settle();
        w->office().widget()->setText(QString::number(office));
        w->dalje()->click();
        waitFor(w);
        return w;
    }
    void waitFor(Pdvprijava* w) {
        // ended() is asked first so that running() is not called on a closed window. The wait
        // gives up after 2000 rounds of 5 ms, about ten seconds.
        for (int i = 0; i < 2000 && !ended(w) && w->running(); ++i) QTest::qWait(5);
        settle();
    }
    // Fetches by company and gives nullopt when there is no return. The record part is copied out
    // of the file buffer, so the result stays as it was when later calls move or clear s.PDV.
    std::optional<PDVPRV> stored(int company) {
        Station& s = data();
        s.PDV.clear();
        s.PDV.PDV_PRE = company;
        if (!s.PDV.fetch(PDVPRV::KeyPDVPRED)) return std::nullopt;
        return static_cast<const PDVPRV&>(s.PDV);
    }
    // Builds a header line and a value line from the record's own layout, in one order, so the
    // text can be compared whole with what the command line prints.
    static std::string csvOf(const PDVPRV& r) {
        std::vector<std::string> header, values;
        for (const FieldDesc& f : PDVPRV::layout().fields) {
            header.push_back(f.name);
            values.push_back(formatCsvValue(f, &r));
        }
        std::string out;
        appendCsvRecord(out, header);
        appendCsvRecord(out, values);
        return out;
    }
};

TEST_F(VatReturnWindow, OpensWithTheSharedSelectionAndTheCompanyNamed) {
    // The delivery date is the one value SetUp() leaves unset; the company and period checked
    // below come from there.
    G1.W1_DAT = d(15, 4, 2010);
    auto* w = startOnNewStation<Pdvprijava>();
    settle();
    EXPECT_EQ(w->windowTitle(), "Window");
    EXPECT_EQ(w->company().widget()->text(), "1");
    EXPECT_EQ(w->companyName()->text(), "Alfa d.o.o.");
    // No office is part of the shared selection, so the field starts at 0 and compute() has to
    // type one.
    EXPECT_EQ(w->office().widget()->text(), "0");
    EXPECT_EQ(w->from().widget()->text(), "01.03.2010");
    EXPECT_EQ(w->to().widget()->text(), "31.03.2010");
    EXPECT_EQ(w->deliverBy().widget()->text(), "15.04.2010");
    EXPECT_EQ(w->counter()->text(), "0");
    EXPECT_EQ(w->dalje()->toolTip(), "Accept operation");
    EXPECT_EQ(w->izlaz()->toolTip(), "Cancel Operation");
    EXPECT_EQ(w->company().widget()->toolTip(), "Šifra preduzeća");
}

TEST_F(VatReturnWindow, AddsTheBoxesOfTheCliOpensTheBrowseOnItAndCloses) {
    auto* w = compute();
    EXPECT_TRUE(ended(w));
    auto r = stored(1);
    ASSERT_TRUE(r);
    // The command runs on the same directory with the same company, office and period. The
    // window's return was copied before this, so the command cannot alter the side it is compared
    // with.
    CliRun cli = runCli(dir.path(), "pdv --company 1 --office 7 --from 01.03.2010 --to 31.03.2010");
    ASSERT_EQ(cli.code, 0) << cli.err;
    // Comparing the full text covers every field of the layout, including those without a check of
    // their own below.
    EXPECT_EQ(csvOf(*r), cli.out);
    // Both ends of the KIF period, the KUF by receipt: 2 + 2 records.
    EXPECT_EQ(r->PDV_ILP, a("1200.00"));
    // 170.00 of 1 March and 34.00 of 31 March make 204.00; the 850.00 of 1 April stays out.
    EXPECT_EQ(r->PDV_IZP, a("204.00"));
    EXPECT_EQ(r->PDV_ULP, a("100.00"));
    EXPECT_EQ(r->PDV_VUZ, a("300.00"));
    EXPECT_EQ(r->PDV_UP2, a("51.00"));
    EXPECT_EQ(r->PDV_BRJ, 7);
    EXPECT_EQ(r->PDV_OSB, "Amra Hodzic");
    auto browses = windowsOf<BrowsePDVPRV>();
    ASSERT_EQ(browses.size(), 1u);
    EXPECT_EQ(current(browses[0], 0), "1");
    // Column 5 shows PDV_IZP, the box the replacement test also follows.
    EXPECT_EQ(current(browses[0], 5), "204.00");
    // No return was stored for the company before, so nothing had to be asked.
    EXPECT_TRUE(sink.sink.texts().empty());
}

TEST_F(VatReturnWindow, ACompanyWithoutGoodsAccountsGetsNoResponsiblePerson) {
    // Overrides the company from SetUp(). Its one invoice in the period gives the 7000.00 checked
    // below.
    G1.W1_PRE = 2;
    compute();
    auto r = stored(2);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->PDV_OSB.empty());
    EXPECT_EQ(r->PDV_ILP, a("7000.00"));
}

TEST_F(VatReturnWindow, ComputedAgainTheOldReturnIsReplacedOnlyOnYes) {
    struct Case {
        Button answer;
        const char* wantIZP;
    };
    // No comes first because it leaves the stored 204.00 in place; Yes ends with 304.00 stored,
    // which would spoil the old figure expected by a case after it.
    for (const Case& c : {Case{Button::No, "204.00"}, Case{Button::Yes, "304.00"}}) {
        SCOPED_TRACE(c.answer == Button::Yes ? "Yes" : "No");
        resetMemoryTables();
        compute();
        // The browse of the first run is closed, so that the one counted after the second run can
        // be told apart.
        for (auto* b : windowsOf<BrowsePDVPRV>()) b->finish(Response::Completed);
        settle();
        // A base of 0 and a tax of 100.00 move just the tax box, from 204.00 to 304.00. The number
        // starts from 10, clear of the 1 to 3 used in SetUp(), and the clean-up below finds the
        // invoice by that.
        kif(1, 10 + static_cast<int>(c.answer), d(15, 3, 2010), "0", "100.00");
        // Anything the first run showed is dropped here, so the count of one below belongs to the
        // second run.
        sink.sink.clear();
        sink.sink.answers = {c.answer};
        compute();
        ASSERT_EQ(sink.sink.shown.size(), 1u);
        const std::string q = sink.sink.texts()[0];
        // The question shows the old and new amounts with a decimal comma, while the list further
        // down shows the same figure with a point.
        EXPECT_NE(q.find("204,00  ->  304,00"), std::string::npos) << q;
        EXPECT_NE(q.find("Zamijeniti staru prijavu novom?"), std::string::npos);
        // A stray Enter keeps the corrections made by hand.
        EXPECT_EQ(sink.sink.shown[0].defaultButton, Button::No);
        EXPECT_EQ(stored(1)->PDV_IZP, a(c.wantIZP));
        auto browses = windowsOf<BrowsePDVPRV>();
        ASSERT_EQ(browses.size(), 1u) << "the browse opens on the return kept";
        EXPECT_EQ(current(browses[0], 5), QString(c.wantIZP));
        browses[0]->finish(Response::Completed);
        settle();
        Station& s = data();
        s.KI.clear();
        s.KI.KI_PRE = 1;
        s.KI.KI_RED = 10 + static_cast<int>(c.answer);
        // The extra invoice goes again, so the next case starts alike.
        s.KI.set(0);
        // Walks the invoices to the first one numbered 10 or more, which is the one added in this
        // pass, and stops once it is removed.
        while (s.KI.next())
            if (s.KI.KI_RED >= 10) {
                ASSERT_TRUE(s.KI.remove());
                break;
            }
    }
}

TEST_F(VatReturnWindow, ARefusedReturnShowsWhyAddsNothingAndStaysOpen) {
    // With the 1200.00 already in the period this brings the base to 1,000,001,199.00, and the
    // return is refused.
    kif(1, 20, d(2, 3, 2010), "999999999.00", "0");
    auto* w = compute();
    // The window must still be open, as the checks on its button and counter below use it.
    ASSERT_FALSE(ended(w));
    EXPECT_FALSE(stored(1));
    ASSERT_EQ(sink.sink.texts().size(), 1u);
    EXPECT_EQ(sink.sink.titles()[0], "PDV prijava");
    EXPECT_TRUE(windowsOf<BrowsePDVPRV>().empty());
    // The button works again after the refusal, so the user can correct the selection and run it
    // once more.
    EXPECT_TRUE(w->dalje()->isEnabled());
    // Three KIF records of the period and two KUF records received in it.
    EXPECT_EQ(w->counter()->text(), "5");
}

TEST_F(VatReturnWindow, AnUnknownCompanyOpensTheCompanyListAndThePickIsTaken) {
    auto* w = startOnNewStation<Pdvprijava>();
    settle();
    QLineEdit* e = w->company().widget();
    // The lookup runs when the field is left, so the field needs the focus before Tab can leave
    // it.
    e->setFocus();
    e->setText("9");
    // QLineEdit::setText() clears the modified flag, so it is set by hand to make the text count
    // as typed by the user.
    e->setModified(true);
    key(w, Qt::Key_Tab);
    settle();
    auto* list = childOf<BrowsePPODAC>(w);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->selecting());
    // Row 1 is the second company, so the pick has to replace the unknown 9 with 2.
    list->list()->setCurrentRowIndex(1);
    list->pick();
    settle();
    EXPECT_EQ(e->text(), "2");
    EXPECT_EQ(w->companyName()->text(), "Beta d.o.o.");
}

TEST_F(VatReturnWindow, EnterPassesOverTheLookupButtonAndF4OpensTheList) {
    auto* w = startOnNewStation<Pdvprijava>();
    settle();
    w->company().widget()->setFocus();
    key(w, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->office().widget());
    // F4 acts on the field that has the focus. Return has just moved it to the office, so the
    // offices' list opens and not the companies'.
    key(w, Qt::Key_F4);
    EXPECT_NE(childOf<BrowseREGURED>(w), nullptr);
}

TEST_F(VatReturnWindow, AWrongDateIsRefusedBeforeAnythingIsSummed) {
    auto* w = startOnNewStation<Pdvprijava>();
    settle();
    // March has no 32nd day, so the text cannot become a date.
    w->to().widget()->setText("32.03.2010");
    w->dalje()->click();
    settle();
    // A settle() is enough before this check, with no waitFor(), because the computation must not
    // have started.
    EXPECT_FALSE(w->running());
    EXPECT_FALSE(ended(w));
    ASSERT_EQ(sink.sink.texts().size(), 1u);
    // The shared selection keeps its last good date, and the focus goes back to the field that has
    // to be corrected.
    EXPECT_EQ(G1.W1_DATDO.load(), d(31, 3, 2010));
    EXPECT_EQ(QApplication::focusWidget(), w->to().widget());
}

class ReturnsBrowse : public VatReturnWindow {
protected:
    // Stores a return directly, so a test can choose its office and amount without computing.
    // Companies 3 and 4 and offices 8 and 9 have no records of their own, and the insert takes
    // them all the same.
    void put(int company, int office, const char* izp) {
        Station& s = data();
        s.PDV.clear();
        s.PDV.PDV_PRE = company;
        s.PDV.PDV_BRJ = office;
        s.PDV.PDV_IZP = a(izp);
        ASSERT_TRUE(s.PDV.insert());
    }
};

TEST_F(ReturnsBrowse, TheOfficeTabShowsOnlyTheReturnsOfTheHighlightedOffice) {
    put(1, 7, "1.00");
    put(2, 8, "2.00");
    put(3, 7, "3.00");
    put(4, 9, "4.00");
    // The browse opens with company 3 highlighted. Its office, 7, is what the second tab then
    // filters by, which leaves companies 1 and 3.
    auto* b = BrowsePDVPRV::startAt(3);
    settle();
    EXPECT_EQ(b->tabs()->tabText(0), "Podaci");
    EXPECT_EQ(b->tabs()->tabText(1), "Regionalni broj");
    EXPECT_EQ(column(b, 0), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(current(b, 0), "3");
    b->setTab(1);
    settle();
    EXPECT_EQ(column(b, 0), QStringList({"1", "3"}));
    // The highlight stays on company 3 through the change of tab, so the filter keeps its office.
    EXPECT_EQ(current(b, 0), "3");
    b->setTab(0);
    settle();
    EXPECT_EQ(column(b, 0), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(headings(b).size(), 16);
    EXPECT_EQ(headings(b).front(), "Pred.");
    EXPECT_EQ(headings(b).back(), "Odgovorna osoba");
    EXPECT_EQ(b->viewButton(), nullptr);
}

TEST_F(ReturnsBrowse, BoxTwentyThreeIsTypedInTheFormAndShownInTheList) {
    // The return is computed and not put in by hand, so its company and office both exist and the
    // form can show their names.
    compute();
    auto browses = windowsOf<BrowsePDVPRV>();
    ASSERT_EQ(browses.size(), 1u);
    BrowsePDVPRV* b = browses[0];
    b->runForm(Request::Change);
    settle();
    auto* f = childOf<UpdatePDVPRV>(b);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Promijeni");
    EXPECT_EQ(f->okButton()->text(), "&Dalje");
    EXPECT_EQ(f->cancelButton()->text(), "&Cancel");
    EXPECT_EQ(f->lookupDisplay("PDV_PRE")->text(), "Alfa d.o.o.");
    EXPECT_EQ(f->lookupDisplay("PDV_BRJ")->text(), "71000 Sarajevo");
    // The form reads a dot for thousands and a comma for decimals: "1.234,50" is stored as
    // 1234.50, and column 11 of the list shows it as "1,234.50".
    fill(f, "PDV_IPP", "1.234,50");
    f->ok();
    settle();
    EXPECT_TRUE(ended(f));
    EXPECT_EQ(stored(1)->PDV_IPP, a("1234.50"));
    EXPECT_EQ(current(b, 11), "1,234.50");
}

TEST_F(ReturnsBrowse, PrintStartsThePrintoutWithTheCopiesSet) {
    put(1, 7, "1.00");
    auto* b = BrowsePDVPRV::startAt(1);
    settle();
    ASSERT_NE(b->copiesSpin(), nullptr);
    EXPECT_EQ(b->copiesSpin()->toolTip(), "Kopije");
    EXPECT_EQ(b->copiesSpin()->maximum(), 99);
    // Set before the start button is pressed, as starting the printout hands the number on through
    // G1.W1_BRC.
    b->copiesSpin()->setValue(3);
    ASSERT_EQ(kit::declaredCaption(b->startButton(0)), "Štampa");
    b->startButton(0)->click();
    settle();
    EXPECT_EQ(G1.W1_BRC.load(), 3);
    // The run may already have given way to its preview by now, so the two kinds of window are
    // counted together and must make one.
    EXPECT_EQ(windowsOf<ReportRun>().size() + windowsOf<ReportPreview>().size(), 1u);
}

} // namespace
} // namespace tolvera::test
