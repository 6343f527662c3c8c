// The book processing lists as the period queries open them: the company's
// records of the period in key order, the totals over the whole selection
// (equal to the processing logic's and the printouts'), the buttons.
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "books/windows/UnosKIFPED.h"
#include "books/windows/UnosKUFPED.h"
#include "dictionary/selection.h"
#include "processing/book_printouts.h"
#include "processing/kif_processing.h"
#include "processing/kuf_processing.h"
#include "processing/windows/ObradaKIFPED.h"
#include "processing/windows/ObradaKUFPED.h"
#include "processing/windows/ObradaKUFPED1.h"
#include "processing/windows/ObradaKUFPED2.h"
#include "shell/windows/mnemonics.h"
#include "shell/windows/report_preview.h"
#include "shell/windows/report_run.h"
#include "shell/windows/window_fixture.h"

namespace tolvera::test {
namespace {

using namespace kit;

Date day(int d, int m = 3) { return *Date::fromYmd(2010, m, d); }
Decimal cents(std::int64_t c) { return Decimal::fromCents(c); }

class ProcessingWindows : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        G1.reset();
        Station& st = data();
        for (FileInstance* f : std::initializer_list<FileInstance*>{&st.PPO, &st.KI, &st.KU, &st.PKO}) f->open();
        st.PPO.clear();
        st.PPO.U1_PRE = 1;
        st.PPO.U1_NPR = "Alfa d.o.o.";
        ASSERT_TRUE(st.PPO.insert());
        st.PKO.clear();
        st.PKO.U3_SPA = 44;
        st.PKO.U3_NPA = "Dobavljac Tuzla";
        ASSERT_TRUE(st.PKO.insert());
        // Company 1: the last day of February, every day of March (two a
        // day, more than a page), the first of April; company 2 in March.
        int red = 0;
        kif(1, ++red, day(28, 2), 1);
        for (int d = 1; d <= 31; ++d)
            for (int k = 0; k < 2; ++k) kif(1, ++red, day(d), 100 * d + k);
        kif(1, ++red, day(1, 4), 7);
        kif(2, 1, day(15), 999999);
        G1.W1_PRE = 1;
        G1.W1_DATOD = day(1);
        G1.W1_DATDO = day(31);
    }
    void TearDown() override {
        if (station) station->closeAll();
        WindowTest::TearDown();
        G1.reset();
    }
    void kif(int pre, int red, Date dad, std::int64_t c) {
        Station& st = data();
        st.KI.clear();
        st.KI.KI_PRE = pre;
        st.KI.KI_RED = red;
        st.KI.KI_DAD = dad;
        st.KI.KI_IZN = cents(c * 117);
        st.KI.KI_OSN = cents(c * 100);
        st.KI.KI_IPO = cents(c * 17);
        st.KI.KI_IRS = cents(c * 3);
        ASSERT_TRUE(st.KI.insert());
    }
    void kuf(int red, Date dao, Date dap, int vrs, std::int64_t inp) {
        Station& st = data();
        st.KU.clear();
        st.KU.KU_PRE = 1;
        st.KU.KU_RED = red;
        st.KU.KU_DAD = dao;
        st.KU.KU_DAO = dao;
        st.KU.KU_DAP = dap;
        st.KU.KU_VRS = static_cast<std::uint8_t>(vrs);
        st.KU.KU_DOB = 44;
        st.KU.KU_INP = cents(inp);
        st.KU.KU_IUP = cents(inp / 5);
        st.KU.KU_IZN = cents(inp + inp / 5);
        ASSERT_TRUE(st.KU.insert());
    }
    // Every row of the list, paging down to its end.
    static QStringList allRows(BrowseWindow* b, int col) {
        PagedModel* m = b->model();
        m->first();
        QStringList out;
        for (int r = 0; r < m->pageRows(); ++r) out << cell(b, r, col);
        while (!m->atEnd()) {
            const int moved = m->scrollBy(m->pageRows());
            if (moved == 0) break;
            // The rows new to the page are its last ones.
            for (int r = m->pageRows() - moved; r < m->pageRows(); ++r) out << cell(b, r, col);
        }
        return out;
    }
    static QString shown(const Picture& p, Decimal v) { return QString::fromStdString(p.format(v)); }
};

TEST_F(ProcessingWindows, KifListsTheCompanysPeriodInOrderAndTotalsItAll) {
    auto* w = openOnNewStation<ObradaKIFPED>();
    EXPECT_EQ(w->windowTitle(), "Podaci KIF-PDV");
    EXPECT_EQ(headings(w).size(), 16);
    EXPECT_EQ(headings(w)[1], "R.broj");
    // Both ends of the period are in; February, April and company 2 are not.
    EXPECT_EQ(cell(w, 0, 3), "01.03.2010");
    EXPECT_LT(w->model()->pageRows(), 62) << "part of the selection is out of view";
    const QStringList dates = allRows(w, 3);
    EXPECT_EQ(dates.size(), 62);
    EXPECT_EQ(dates.back(), "31.03.2010");
    EXPECT_FALSE(allRows(w, 0).contains("2"));
    // End and Home keep to the stretch: April and February stay out.
    w->list()->end();
    settle();
    EXPECT_EQ(cell(w, w->model()->pageRows() - 1, 3), "31.03.2010");
    EXPECT_TRUE(w->model()->atEnd());
    w->list()->lineUp();
    w->list()->home();
    settle();
    EXPECT_EQ(cell(w, 0, 3), "01.03.2010");
    EXPECT_TRUE(w->model()->atStart());

    // The totals equal the logic's and the printout's, to the cent.
    Station& st = data();
    const KifTotalsResult logic = kifTotals(st, Period::fromSelection());
    ASSERT_TRUE(logic.ok());
    const KifPrintResult printed = printKifRows(st, PrintoutSettings::fromSelection(), [](const KifPrintRow&) { return true; });
    ASSERT_TRUE(printed.ok());
    EXPECT_EQ(printed.totals.IZN, logic.totals.W1_IZN);
    EXPECT_EQ(printed.totals.IRS, logic.totals.W1_IRS);
    ASSERT_EQ(w->totalCount(), 11);
    EXPECT_EQ(w->total(0)->text(), shown(Picture::parse("n-17`2"), logic.totals.W1_IZN));
    EXPECT_EQ(w->total(4)->text(), shown(Picture::parse("n-15`2"), logic.totals.W1_OSN));
    EXPECT_EQ(w->total(5)->text(), shown(Picture::parse("n-15`2"), logic.totals.W1_IPO));
    // The RS total is shown like the list: 1,234.56.
    EXPECT_EQ(w->total(9)->text(), shown(Picture::parse("n-15.2"), logic.totals.W1_IRS));
    EXPECT_TRUE(w->total(9)->text().contains(',')) << w->total(9)->text().toStdString();
    EXPECT_EQ(w->total(9)->text().trimmed(), "2,976.93");
    EXPECT_EQ(w->companyName()->text(), "Alfa d.o.o.");
    EXPECT_TRUE(w->periodShown()->text().contains("01.03.2010"));
}

TEST_F(ProcessingWindows, KifTotalsFollowTheSelectionAtTheNextRefill) {
    auto* w = openOnNewStation<ObradaKIFPED>();
    const QString march = w->total(4)->text();
    G1.W1_DATOD = day(31);
    w->refresh();
    settle();
    EXPECT_EQ(column(w, 3), QStringList({"31.03.2010", "31.03.2010"}));
    EXPECT_NE(w->total(4)->text(), march);
    EXPECT_EQ(w->total(4)->text().trimmed(), "6.201,00");
    // A period without invoices: an empty list and eleven zero totals.
    G1.W1_PRE = 3;
    w->refresh();
    settle();
    EXPECT_EQ(w->model()->rowCount(), 0);
    for (int i = 0; i < w->totalCount(); ++i) EXPECT_EQ(w->total(i)->text().trimmed(), i == 9 ? "0.00" : "0,00") << i;
}

TEST_F(ProcessingWindows, KufListsByProcessingDateAndSumsOnlyOnZbir) {
    // Processed in March, received in April; received in March, processed
    // in February; an import; a kind that is neither.
    kuf(1, day(1), day(2, 4), 1, 10000);
    kuf(2, day(28, 2), day(10), 1, 20000);
    kuf(3, day(31), day(31), 2, 40000);
    kuf(4, day(15), day(15), 3, 80000);
    struct Case {
        const char* name;
        std::function<KufProcessingWindow*()> open;
        QStringList rows;
        const char* inp;
    };
    const std::vector<Case> cases = {
        {"all", [] { return openOnNewStation<ObradaKUFPED>(); }, {"1", "4", "3"}, "1.300,00"},
        {"domestic", [] { return openOnNewStation<ObradaKUFPED1>(); }, {"1"}, "100,00"},
        {"import", [] { return openOnNewStation<ObradaKUFPED2>(); }, {"3"}, "400,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KufProcessingWindow* w = c.open();
        EXPECT_EQ(w->windowTitle(), "Podaci KUF-PDV");
        EXPECT_EQ(column(w, 0), c.rows);
        for (int i = 0; i < w->totalCount(); ++i) EXPECT_EQ(w->total(i)->text().trimmed(), i == 5 && w->kufList() != KufList::All ? "0.00" : "0,00");
        w->zbirButton()->click();
        EXPECT_EQ(w->total(0)->text().trimmed(), c.inp);
        w->zbirButton()->click();
        EXPECT_EQ(w->total(0)->text().trimmed(), c.inp) << "not doubled";
        const KufTotalsResult logic = zbir(data(), Period::fromSelection(), w->kufList());
        EXPECT_EQ(w->total(1)->text(), shown(Picture::parse("n-15`2"), logic.totals.W1_IUP));
        EXPECT_EQ(w->total(2)->text(), shown(Picture::parse("n-17`2"), logic.totals.W1_IZN));
        // The supplier's name comes from the partners.
        EXPECT_EQ(cell(w, 0, w->kufList() == KufList::All ? 5 : 4), "Dobavljac Tuzla");
        w->finish(Response::Completed);
        settle();
    }
    // The whole book's printout selects by processing date too: its totals are the list's.
    const KufPrintResult printed =
        printKufRows(data(), BookPrintout::KUF, PrintoutSettings::fromSelection(), [](const KufPrintRow&) { return true; });
    ASSERT_TRUE(printed.ok());
    EXPECT_EQ(printed.totals.INP, zbir(data(), Period::fromSelection(), KufList::All).totals.W1_INP);
}

// Records what a label shows each time it is painted.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLabel* l) : label_(l) { l->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && (texts.isEmpty() || texts.back() != label_->text().trimmed())) texts << label_->text().trimmed();
        return false;
    }
    QStringList texts;

private:
    QLabel* label_;
};

TEST_F(ProcessingWindows, ZbirRunsUpWhileTheRecordsAreRead) {
    kuf(1, day(1), day(1), 1, 10000);
    kuf(2, day(2), day(2), 1, 20000);
    kuf(3, day(3), day(3), 2, 40000);
    auto* w = openOnNewStation<ObradaKUFPED>();
    w->setRunningInterval(0); // every record
    PaintedTexts seen(w->total(0));
    w->zbirButton()->click();
    // Each sum painted as it is reached, before the button returns.
    EXPECT_EQ(seen.texts, QStringList({"100,00", "300,00", "700,00"}));
    EXPECT_EQ(w->total(0)->text().trimmed(), "700,00");
}

TEST_F(ProcessingWindows, KufHeadingsAndTheCopyCount) {
    auto* all = openOnNewStation<ObradaKUFPED>();
    EXPECT_EQ(headings(all).size(), 12);
    EXPECT_EQ(headings(all)[2], "Datum\nobrade");
    EXPECT_EQ(headings(all)[3], "Datum\nfakture");
    ASSERT_NE(all->copiesSpin(), nullptr);
    EXPECT_EQ(all->copiesSpin()->maximum(), 999);
    auto* domestic = openOnNewStation<ObradaKUFPED1>();
    EXPECT_EQ(headings(domestic).size(), 11);
    EXPECT_EQ(headings(domestic)[2], "Datum");
    EXPECT_EQ(domestic->copiesSpin(), nullptr);
}

TEST_F(ProcessingWindows, PrintStartsTheBooksPrintoutAndZatvoriCloses) {
    auto* w = openOnNewStation<ObradaKIFPED>();
    w->copiesSpin()->setValue(2);
    ASSERT_EQ(kit::declaredCaption(w->printButton()), "Štampa");
    ASSERT_EQ(kit::declaredCaption(w->entryButton()), "Unos");
    EXPECT_EQ(w->zatvori()->toolTip(), "Close Window");
    w->printButton()->click();
    // The run's window opens from the loop: on a slow machine (Wine) later
    // than a few turns of it.
    for (int i = 0; i < 1000 && windowsOf<ReportRun>().empty(); ++i) QTest::qWait(5);
    EXPECT_EQ(G1.W1_BRC.load(), 2);
    auto runs = windowsOf<ReportRun>();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->procedure(), "PrintKIFPED");
    for (int i = 0; i < 1000 && !windowsOf<ReportRun>().empty(); ++i) QTest::qWait(5);
    // Unos: the book's rapid entry, on a station of its own.
    w->entryButton()->click();
    settle();
    ASSERT_EQ(windowsOf<UnosKIFPED>().size(), 1u);
    EXPECT_NE(&windowsOf<UnosKIFPED>()[0]->st(), &w->st());
    EXPECT_FALSE(ended(w));
    Response got = Response::Cancelled;
    auto* k = openOnNewStation<ObradaKUFPED>(Request::None, &got);
    k->entryButton()->click();
    settle();
    EXPECT_EQ(windowsOf<UnosKUFPED>().size(), 1u);
    k->zatvori()->click();
    settle();
    EXPECT_TRUE(ended(k));
    EXPECT_EQ(got, Response::Completed);
}

TEST_F(ProcessingWindows, StampaByItsAltLetterAndBackFromThePreviewTheCursorIsOnTheList) {
    auto* w = openOnNewStation<ObradaKIFPED>();
    w->list()->setFocus();
    settle();
    // "Štampa" has no letter of its own: the kit gives it one free in the window.
    const QKeySequence letter = QKeySequence::mnemonic(w->printButton()->text());
    ASSERT_FALSE(letter.isEmpty()) << w->printButton()->text().toStdString();
    QTest::keyClick(w->list(), static_cast<Qt::Key>(letter[0].key()), Qt::AltModifier);
    for (int i = 0; i < 1000 && windowsOf<ReportRun>().empty() && windowsOf<ReportPreview>().empty(); ++i)
        QTest::qWait(5);
    // The key started the printout: its run, or already the preview it leads to.
    ASSERT_FALSE(windowsOf<ReportRun>().empty() && windowsOf<ReportPreview>().empty());
    for (int i = 0; i < 1000 && windowsOf<ReportPreview>().empty(); ++i) QTest::qWait(5);
    settle();
    auto previews = windowsOf<ReportPreview>();
    ASSERT_EQ(previews.size(), 1u);
    key(previews[0], Qt::Key_Escape);
    settle();
    ASSERT_TRUE(windowsOf<ReportPreview>().empty());
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), w->frameWidget());
    // So Ctrl+Enter changes the highlighted record instead of printing again.
    EXPECT_EQ(w->focusWidget(), w->list());
}

} // namespace
} // namespace tolvera::test
