// The progress window of a report: "NN% Complete" while the worker reads,
// cancel stops it with nothing printed, a refused report shows why.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <atomic>
#include <chrono>
#include <thread>

#include "shell/windows/report_preview.h"
#include "shell/windows/report_run.h"
#include "shell/windows/window_fixture.h"

namespace tolvera::test {
namespace {

using namespace kit;

class RunOfAReport : public WindowTest {
protected:
    static void waitFor(const std::function<bool()>& done) {
        // Gives up after 1000 rounds of 5 ms without reporting it, so callers check the condition
        // again afterwards.
        for (int i = 0; i < 1000 && !done(); ++i) QTest::qWait(5);
    }
};

// A reader that never ends by itself: 45% read, then waiting for cancel.
report::Collected endless(Station&, report::RunControl& c, std::atomic<int>& reads) {
    // Set once and never raised, so the window's text and bar have a fixed value to be checked
    // against.
    c.percent = 45;
    while (!c.cancel.load()) {
        // Shows that the reader is alive: the count rises about once a millisecond until cancel is
        // seen.
        ++reads;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    report::Collected out;
    out.cancelled = true;
    return out;
}

TEST(PdfFileName, TheReportAndItsPeriod) {
    // The result is dereferenced unchecked, so the cases may only use dates that exist.
    auto d = [](int y, int m, int day) { return *Date::fromYmd(y, m, day); };
    struct Case {
        Date from, to;
        const char* want;
    } cases[] = {
        {d(2012, 3, 1), d(2012, 3, 31), "KUF 2012-03.pdf"},
        {d(2012, 2, 1), d(2012, 2, 29), "KUF 2012-02.pdf"},              // a leap year's February
        {d(2011, 2, 1), d(2011, 2, 28), "KUF 2011-02.pdf"},
        {d(2012, 2, 1), d(2012, 2, 28), "KUF 2012-02-01 2012-02-28.pdf"}, // a day short of the month
        {d(2012, 3, 5), d(2012, 3, 20), "KUF 2012-03-05 2012-03-20.pdf"},
        {d(2012, 1, 1), d(2012, 3, 31), "KUF 2012-01-01 2012-03-31.pdf"},
        {d(2012, 3, 5), d(2012, 3, 5), "KUF 2012-03-05.pdf"},
        {Date{}, Date{}, "KUF.pdf"},
    };
    // A full calendar month gives year and month, a single day gives one date, and other periods
    // give both ends. February 1 to 28 is a full month in 2011 but not in 2012. Blank dates leave
    // only the report's name.
    for (const Case& c : cases) EXPECT_EQ(periodFileName("KUF", c.from, c.to), c.want) << c.from.iso() << " " << c.to.iso();
}

TEST_F(RunOfAReport, CancelStopsReadingAndNothingIsPrinted) {
    // The reader counts through a reference to this local, so it must have stopped before the test
    // returns.
    std::atomic<int> reads{0};
    ReportPlan plan;
    plan.title = "Štampa";
    plan.collect = [&](Station& st, report::RunControl& c) { return endless(st, c, reads); };
    Response got = Response::None;
    auto* w = new ReportRun("PrintKUFPED", newThread(), plan);
    EXPECT_EQ(w->windowTitle(), "Štampa");
    EXPECT_EQ(w->cancelButton()->text(), "&Izlaz");
    EXPECT_EQ(w->progressText()->text(), "0% Complete");
    w->open([&](Response r) { got = r; });
    // The text is checked again below, because this wait also ends when its time runs out.
    waitFor([&] { return w->progressText()->text() == "45% Complete"; });
    EXPECT_EQ(w->progressText()->text(), "45% Complete");
    EXPECT_EQ(w->bar()->value(), 45);
    EXPECT_TRUE(w->running());
    w->cancelButton()->click();
    // The click only asks the reader to stop. The response comes later, through events handled in
    // this wait.
    waitFor([&] { return got != Response::None; });
    EXPECT_EQ(got, Response::Cancelled);
    // Read after the response: a reader still at work would raise the count during the next 20 ms.
    const int atEnd = reads.load();
    QTest::qWait(20);
    EXPECT_EQ(reads.load(), atEnd) << "the reader has stopped";
    settle();
    EXPECT_TRUE(windowsOf<ReportPreview>().empty()) << "nothing is shown or printed";
    EXPECT_TRUE(sink.sink.shown.empty());
}

TEST_F(RunOfAReport, ClosingTheWindowStopsTheReaderToo) {
    std::atomic<int> reads{0};
    ReportPlan plan;
    plan.title = "PDV izvještaj";
    plan.collect = [&](Station& st, report::RunControl& c) { return endless(st, c, reads); };
    auto* w = new ReportRun("PrintPDVPRV", newThread(), plan);
    w->open();
    // Makes sure the window is closed in the middle of reading and not before the reader has
    // started.
    waitFor([&] { return reads.load() > 0; });
    // Closes the frame around the window, a way out that doesn't pass through the cancel button.
    w->frameWidget()->close();
    settle();
    EXPECT_TRUE(KitWindow::openWindows().empty());
    EXPECT_TRUE(windowsOf<ReportPreview>().empty());
}

TEST_F(RunOfAReport, ARefusedReportSaysWhyAndShowsNoPreview) {
    ReportPlan plan;
    plan.title = "Štampa";
    plan.collect = [](Station&, report::RunControl&) {
        report::Collected c;
        // A refusal is returned as text in the result, with cancelled left unset, and the window
        // shows it as a message.
        c.refusal = "Knjiga nije odštampana: čitanje knjige KUFPED je prekinuto greškom, pa ne bi bila potpuna.";
        return c;
    };
    Response got = Response::None;
    (new ReportRun("PrintKUFPED", newThread(), plan))->open([&](Response r) { got = r; });
    waitFor([&] { return got != Response::None; });
    settle();
    // The caller gets the same response as for a cancelled run. Only the message tells the two
    // apart.
    EXPECT_EQ(got, Response::Cancelled);
    ASSERT_EQ(sink.sink.texts().size(), 1u);
    // rfind with position 0 can match only at the very start, so this tests how the message
    // begins.
    EXPECT_EQ(sink.sink.texts()[0].rfind("Knjiga nije odštampana:", 0), 0u);
    EXPECT_TRUE(windowsOf<ReportPreview>().empty());
}

} // namespace
} // namespace tolvera::test
