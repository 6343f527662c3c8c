// The print preview: the first page without laying out the others, paging
// and zoom, the pages to print, printing with the copy count, saving a PDF.
#include <QAction>
#include <QImage>
#include <QMenuBar>
#include <QPrinter>

#include <atomic>
#include <memory>

#include "dictionary/selection.h"
#include "shell/windows/report_preview.h"
#include "shell/windows/window_fixture.h"
#include "support/pdf_text.h"

namespace tolvera::test {
namespace {

using namespace kit;

// "Strana N" on each of `n` pages, counting how many pages were laid out.
class Counted : public report::FormReport {
public:
    // The preview shows one page for each form, so n is also the number of pages.
    explicit Counted(int n) : FormReport(report::PageSetup{report::Orientation::Landscape, 24}), n_(n) {}
    report::Page page(int index) const override {
        // Counted before the base class does the layout, so asking twice for the same page counts
        // twice.
        ++calls;
        return FormReport::page(index);
    }
    // Mutable because page() is const, and atomic so the count can be read while another thread
    // lays out a page.
    mutable std::atomic<int> calls{0};

protected:
    std::int64_t forms() const override { return n_; }
    void form(report::PageBuilder& b, std::int64_t i) const override {
        // i counts from 0 and the printed number from 1. The frame below leaves 10 units around
        // this text on every side.
        b.text(report::Rect{40, 40, 300, 20}, "Strana " + std::to_string(i + 1), report::Face::SansBold, 16);
        b.frame(report::Rect{30, 30, 320, 40});
    }

private:
    int n_;
};

class Preview : public WindowTest {
protected:
    ReportPreview* open(int pages) {
        // The fixture shares ownership of the report with the preview, so a test can read the
        // count of calls while the window is in use.
        counted = std::make_shared<Counted>(pages);
        auto* p = new ReportPreview(newThread(), counted, "Test Report");
        p->open();
        settle();
        return p;
    }
    static void waitIdle(ReportPreview* p) {
        // Waits at most 500 * 10 ms. It returns even if the preview is still busy, and the checks
        // that follow then fail.
        for (int i = 0; i < 500 && p->busy(); ++i) QTest::qWait(10);
        settle();
    }
    std::shared_ptr<Counted> counted;
};

// Whether the widget's picture has dark ink (a drawn page has text and rules).
bool drawsText(QWidget* w) {
    // Looks at every second pixel in both directions. More than 20 dark ones are needed, so a few
    // stray dark pixels don't pass for a page.
    QImage img = w->grab().toImage();
    int dark = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) dark += qGray(img.pixel(x, y)) < 60;
    return dark > 20;
}

TEST_F(Preview, ShowsTheFirstPageWithoutLayingOutTheOthers) {
    // With 5000 pages, laying out more than the one shown would be plain in the count.
    ReportPreview* p = open(5000);
    EXPECT_EQ(p->windowTitle(), "Report Preview - Test Report");
    EXPECT_EQ(p->status(), "Page 1 of 5000");
    EXPECT_TRUE(drawsText(p));
    EXPECT_LE(counted->calls.load(), 1) << "only page 1 is laid out";
    EXPECT_EQ(p->laidOut(), 1);

    // The menus of a standard preview.
    QStringList menus;
    for (QAction* a : p->menus()->actions()) menus << a->text();
    EXPECT_EQ(menus, QStringList({"&File", "&View", "&Zoom"}));
    // Actions are looked up by their full caption, with the & of the Alt letter, so changing a
    // letter breaks the lookup.
    for (const char* c : {"Pa&ges to Print...", "&Print", "Print C&urrent Page", "Save as P&DF...", "E&xit",
                          "&Next Page(s)", "&Previous Page(s)", "&Jump to a page", "&Change Display", "Page &Width",
                          "&Whole Page", "&100%"})
        EXPECT_NE(p->action(c), nullptr) << c;
}

TEST_F(Preview, PagesAndZoom) {
    ReportPreview* p = open(7);
    p->action("&Next Page(s)")->trigger();
    EXPECT_EQ(p->currentPage(), 1);
    EXPECT_EQ(p->status(), "Page 2 of 7");
    // Each change of display goes on from 1 page to 2, then 4, then back to 1.
    p->action("&Change Display")->trigger();
    EXPECT_EQ(p->pagesPerView(), 2);
    EXPECT_EQ(p->status(), "Pages 2-3 of 7");
    // Moves by a whole view: from index 1 with two pages shown to index 3.
    p->nextPages();
    EXPECT_EQ(p->currentPage(), 3);
    p->changeDisplay();
    EXPECT_EQ(p->pagesPerView(), 4);
    // Indexes 3 to 6 already fill the view of four with the last of the seven pages, so the
    // position stays.
    p->nextPages();
    EXPECT_EQ(p->currentPage(), 3) << "no page after the last four";
    // Four back from index 3 would be below the first page, so it stops at 0.
    p->previousPages();
    EXPECT_EQ(p->currentPage(), 0);
    // Four pages fit the view, but only the last is left from here, so the status names one page
    // and no range.
    p->showPage(6);
    EXPECT_EQ(p->status(), "Page 7 of 7");
    p->changeDisplay();
    EXPECT_EQ(p->pagesPerView(), 1);
    settle();
    EXPECT_TRUE(drawsText(p));

    p->setZoom(ReportPreview::Zoom::Percent, 100);
    const double at100 = p->scale();
    p->setZoom(ReportPreview::Zoom::Percent, 200);
    EXPECT_DOUBLE_EQ(p->scale(), 2 * at100);
    p->setZoom(ReportPreview::Zoom::WholePage);
    const double whole = p->scale();
    p->setZoom(ReportPreview::Zoom::PageWidth);
    // The whole page must fit in height as well as in width, so its scale can't be larger than
    // that of the page width.
    EXPECT_GE(p->scale(), whole);
    // There are seven pages, so the limit leaves room for a few repeated layouts but not for a new
    // layout of every page at each step.
    EXPECT_LE(counted->calls.load(), 10) << "only the pages shown were laid out";
}

TEST_F(Preview, PagesToPrint) {
    ReportPreview* p = open(5);
    struct Case {
        const char* text;
        bool ok;
        std::vector<int> pages;
    } cases[] = {
        {"1-3, 5", true, {0, 1, 2, 4}}, {"2", true, {1}}, {" 4 - 5 ", true, {3, 4}}, {"", true, {}},
        {"0", false, {}},               {"3-1", false, {}}, {"6", false, {}},      {"a", false, {}},
        {"1-", false, {}},              {"1;2", false, {}},
    };
    for (const Case& c : cases) {
        // Page 5 is index 4. A refused text must leave this choice as it was, while an accepted
        // empty text replaces it with an empty list.
        p->setPagesToPrint("5"); // something else chosen before
        EXPECT_EQ(p->setPagesToPrint(c.text), c.ok) << c.text;
        EXPECT_EQ(p->pagesToPrint(), c.ok ? c.pages : std::vector<int>{4}) << c.text;
    }
}

TEST_F(Preview, PrintsTheChosenPagesWithTheCopyCountAndSavesAPdf) {
    TOLVERA_NEEDS_PDF_TOOLS();
    ReportPreview* p = open(4);
    TempDir out;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((out / "printed.pdf").string()));
    // The preview prints through this local printer, so each job is waited for before the file
    // name changes or the test ends.
    p->setPrinter(&printer);
    G1.W1_BRC = 2;
    ASSERT_TRUE(p->setPagesToPrint("2-3"));
    p->print();
    waitIdle(p);
    std::string text = pdfText(out / "printed.pdf");
    // Two copies of pages 2-3 come out as whole sets: 2, 3, 2, 3.
    EXPECT_EQ(missingInOrder(text, {"Strana 2", "Strana 3", "Strana 2", "Strana 3"}), "") << text;
    EXPECT_EQ(text.find("Strana 1"), std::string::npos);
    EXPECT_EQ(text.find("Strana 4"), std::string::npos);

    // The current page only; no copy count set prints one copy.
    G1.W1_BRC = 0;
    // Index 3 is the fourth page. Pages 2-3 are still chosen, but printing the current page passes
    // over that choice.
    p->showPage(3);
    printer.setOutputFileName(QString::fromStdString((out / "current.pdf").string()));
    p->action("Print C&urrent Page")->trigger();
    waitIdle(p);
    text = pdfText(out / "current.pdf");
    EXPECT_EQ(missingInOrder(text, {"Strana 4"}), "");
    // The second search starts one character after the first hit, so it finds only another copy.
    EXPECT_EQ(text.find("Strana 4", text.find("Strana 4") + 1), std::string::npos) << "one copy";

    p->savePdf((out / "saved.pdf").string());
    waitIdle(p);
    text = pdfText(out / "saved.pdf");
    // All four pages are saved, although pages 2-3 are still the ones chosen for printing.
    EXPECT_EQ(missingInOrder(text, {"Strana 1", "Strana 2", "Strana 3", "Strana 4"}), "") << text;
    EXPECT_TRUE(sink.sink.shown.empty());
}

} // namespace
} // namespace tolvera::test
