// The four printed books started as their processing windows start them:
// the progress window reads the selection, the preview shows its pages.
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "dictionary/selection.h"
#include "processing/book_pages.h"
#include "processing/windows/PrintKIFPED.h"
#include "processing/windows/PrintKUFPED.h"
#include "processing/windows/PrintKUFPED1.h"
#include "processing/windows/PrintKUFPED2.h"
#include "shell/windows/report_preview.h"
#include "shell/windows/window_fixture.h"
#include "support/page_lines.h"

namespace tolvera::test {
namespace {

using namespace kit;

// Each test needs a company, thirty records in each of the two books and a selection in G1, all
// laid down by SetUp. A report is then started on a station of its own; its progress window gives
// way to a preview, and the checks read the pages from there. A report takes its selection from G1
// when it is constructed, so G1 must be filled before that. Previews are found by counting open
// windows, so one must be closed before the next report starts.
Date day(int d) { return *Date::fromYmd(2010, 3, d); }

class PrintBooks : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Station& st = data();
        st.PPO.open();
        st.PPO.clear();
        st.PPO.U1_PRE = 1;
        st.PPO.U1_NPR = *toCp1250("Šumarija Žepče d.o.o.");
        ASSERT_TRUE(st.PPO.insert());
        st.PPO.close();
        st.KU.open();
        st.KI.open();
        for (int i = 1; i <= 30; ++i) {
            st.KU.clear();
            st.KU.KU_PRE = 1;
            st.KU.KU_RED = i;
            // The kinds alternate: i = 1 gives 2, i = 2 gives 1. That makes fifteen records of
            // each, the row counts expected of the domestic and the import book.
            st.KU.KU_VRS = static_cast<std::uint8_t>(1 + i % 2);
            // The remainder keeps the day between 1 and 28: i = 27 gives 28, i = 28 gives 1, i =
            // 30 gives 3. All three dates are equal, so a record falls in March whichever of them
            // a book selects by.
            st.KU.KU_DAD = st.KU.KU_DAO = st.KU.KU_DAP = day(1 + i % 28);
            st.KU.KU_INP = Decimal::fromUnits(i);
            ASSERT_TRUE(st.KU.insert());
            st.KI.clear();
            st.KI.KI_PRE = 1;
            st.KI.KI_RED = i;
            st.KI.KI_DAD = day(1 + i % 28);
            st.KI.KI_IZN = Decimal::fromUnits(i);
            ASSERT_TRUE(st.KI.insert());
        }
        st.KU.close();
        st.KI.close();
        G1.W1_PRE = 1;
        G1.W1_DATOD = day(1);
        G1.W1_DATDO = day(31);
        G1.W1_BRSTR = 3;
        G1.W1_ODBRI = 1;
    }

    // Starts the report as a processing window's "Štampa" does and waits
    // for its preview.
    template <class R>
    static ReportPreview* run() {
        auto* r = startOnNewStation<R>();
        EXPECT_EQ(r->windowTitle(), "Štampa");
        EXPECT_EQ(r->cancelButton()->text(), "&Izlaz");
        // Polls for up to 1000 turns of 5 ms, about five seconds, and goes on as soon as a preview
        // exists.
        for (int i = 0; i < 1000 && windowsOf<ReportPreview>().empty(); ++i) QTest::qWait(5);
        settle();
        auto previews = windowsOf<ReportPreview>();
        EXPECT_EQ(previews.size(), 1u);
        EXPECT_TRUE(windowsOf<ReportRun>().empty()) << "the progress window is gone";
        // An ASSERT needs a function returning void, so a missing preview is handed back as null
        // and the caller's ASSERT_NE stops the test.
        return previews.empty() ? nullptr : previews[0];
    }
};

TEST_F(PrintBooks, EachBookShowsItsPagesInThePreview) {
    struct Case {
        ReportPreview* (*run)();
        const char* title;
        const char* tag;
        std::size_t rows;
        const char* pdf; // what "Save as PDF" proposes in the data folder
    } cases[] = {
        {&PrintBooks::run<PrintKIFPED>, "Knjiga izlaznih faktura", "Poreski broj:", 30, "KIF 2010-03.pdf"}, // no number: the label alone
        {&PrintBooks::run<PrintKUFPED>, "Knjiga ulaznih faktura", "Svi podaci", 30, "KUF 2010-03.pdf"},
        {&PrintBooks::run<PrintKUFPED1>, "Knjiga ulaznih faktura", "Domaća roba", 15, "KUF domaca roba 2010-03.pdf"},
        {&PrintBooks::run<PrintKUFPED2>, "Knjiga ulaznih faktura", "Uvoz ukupno", 15, "KUF uvoz 2010-03.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ReportPreview* p = c.run();
        ASSERT_NE(p, nullptr);
        // A cast to a reference throws if the preview shows some other kind of pages, so the row
        // count below is read from a real book.
        const auto& pages = dynamic_cast<const BookPages&>(p->pages());
        EXPECT_EQ(pages.lines().size(), c.rows);
        EXPECT_EQ(p->status(), QString("Page 1 of %1").arg(p->pageCount()));
        EXPECT_TRUE(hasText(p->page(0), c.title));
        EXPECT_TRUE(hasText(p->page(0), c.tag));
        EXPECT_TRUE(hasText(p->page(0), "Strana broj: 3")) << "the first page bears G1:W1_BRSTR";
        // page() counts from zero, so this is the last page, where the totals stand.
        EXPECT_TRUE(hasText(p->page(p->pageCount() - 1), "Ukupno:"));
        p->action("Save as P&DF...")->trigger();
        settle();
        // The dialog is looked up after trigger() has returned, so the action must not block until
        // the dialog is closed.
        auto* d = p->findChild<QFileDialog*>();
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->selectedFiles().size(), 1);
        EXPECT_EQ(std::filesystem::path(d->selectedFiles()[0].toStdString()),
                  std::filesystem::absolute(dir.path()) / c.pdf);
        d->reject();
        // run() expects exactly one preview, so this one has to be gone before the next book
        // starts.
        p->finish(Response::Cancelled);
        settle();
    }
    EXPECT_TRUE(sink.sink.shown.empty());
}

TEST_F(PrintBooks, TheSelectionIsReadWhenTheReportStarts) {
    // Built by hand instead of with startOnNewStation, to get between construction and open(). A
    // report that read G1 only in open() would print 20.03.2010 as its first day.
    auto* r = new PrintKUFPED1(newThread()); // the selection as it is now: March
    G1.W1_DATOD = day(20);                  // changed afterwards: not this report's
    r->open();
    for (int i = 0; i < 1000 && windowsOf<ReportPreview>().empty(); ++i) QTest::qWait(5);
    settle();
    auto previews = windowsOf<ReportPreview>();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_TRUE(hasText(previews[0]->page(0), "Kupovine za priod od: 01.03.2010 do: 31.03.2010 godine"));
}

} // namespace
} // namespace tolvera::test
