/*
 * Shows a finished report's pages on screen and prints them or writes them to a PDF file. Page,
 * zoom and display changes end in refresh(), which sizes the drawing widget from scale(); its
 * paint event then fetches pages through the small cache in page(). Printing and saving share one
 * background job: startJob() runs the work on a thread, and pollJob(), driven by a timer, reads
 * its progress and reports the result on the window's thread. The thread uses the window's job
 * fields, so each way out of the window calls stopJob() first.
 */
#include "shell/windows/report_preview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <sstream>

#include "dictionary/error_manager.h"
#include "dictionary/selection.h"
#include "shell/print/page_painter.h"
#include "shell/print/pdf_file.h"
#include "shell/print/report_fonts.h"
#include "shell/windows/Main.h"

namespace tolvera::kit {

namespace {
constexpr int kMargin = 12, kGap = 12; // pixels around and between pages
// Has to exceed the 4 pages of the largest view, or painting one view would lay its pages out
// again and again.
constexpr int kCacheSize = 16;

// The views are one page, two side by side, or four as two rows of two.
int columnsFor(int perView) { return perView == 1 ? 1 : 2; }
int rowsFor(int perView) { return perView == 4 ? 2 : 1; }

// The printer chosen in the frame's printer set-up, if any.
QPrinter* framePrinter() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<Main*>(w))
            if (m->printer()) return m->printer();
    return nullptr;
}
} // namespace

// The pages shown, drawn by the one page painter.
class PreviewPages : public QWidget {
public:
    explicit PreviewPages(ReportPreview* preview) : QWidget(nullptr), p_(preview) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().dark());
        const report::PageSetup setup = p_->pages().setup();
        const double s = p_->scale();
        // Cut to whole pixels exactly as in refresh(), so the pages fit the size given to the
        // widget.
        const int w = static_cast<int>(setup.width() * s), h = static_cast<int>(setup.height() * s);
        const int cols = columnsFor(p_->pagesPerView());
        for (int k = 0; k < p_->pagesPerView(); ++k) {
            const int index = p_->currentPage() + k;
            if (index >= p_->pageCount()) break;
            // In the view of four, k = 3 gives column 1 and row 1, the lower right page.
            const QRect r(kMargin + (k % cols) * (w + kGap), kMargin + (k / cols) * (h + kGap), w, h);
            painter.fillRect(r.translated(3, 3), Qt::black);
            painter.fillRect(r, Qt::white);
            // The shift and the clipping hold for this page only; without the restore they would
            // add up from page to page.
            painter.save();
            painter.translate(r.topLeft());
            painter.setClipRect(QRect(0, 0, w, h));
            report::paintPage(painter, p_->page(index), s);
            painter.restore();
        }
    }

private:
    ReportPreview* p_;
};

ReportPreview::ReportPreview(ThreadPtr thread, std::shared_ptr<const report::Pages> pages, std::string title)
    : KitWindow("ReportPreview", std::move(thread)), pages_(std::move(pages)), title_(std::move(title)) {
    report::loadReportFonts();
    setWindowTitle(title_.empty() ? QStringLiteral("Report Preview") : "Report Preview - " + qs(title_));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    menus_ = new QMenuBar(this);
    top->setMenuBar(menus_);
    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setFocusPolicy(Qt::StrongFocus);
    view_ = new PreviewPages(this);
    // The scroll area takes ownership of the widget, which is why it is made without a parent.
    scroll_->setWidget(view_);
    // The viewport is watched, not the window, since its size also changes when scroll bars come
    // and go.
    scroll_->viewport()->installEventFilter(this);
    top->addWidget(scroll_, 1);
    status_ = new QLabel(this);
    status_->setContentsMargins(6, 2, 6, 2);
    top->addWidget(status_);
    jobTimer_ = new QTimer(this);
    jobTimer_->setInterval(50);
    connect(jobTimer_, &QTimer::timeout, this, [this] { pollJob(); });
    buildMenus();
    resize(960, 720);
}

// Destroying a std::thread that is still joinable ends the program, and the job writes to this
// object until it is joined.
ReportPreview::~ReportPreview() { stopJob(); }

void ReportPreview::buildMenus() {
    auto add = [this](QMenu* m, const QString& caption, std::function<void()> f, QKeySequence key = {}) {
        QAction* a = m->addAction(caption);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // The action is added to the window as well, so its key works wherever the focus is
            // inside the preview, and this context keeps it from acting elsewhere.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        connect(a, &QAction::triggered, this, std::move(f));
        return a;
    };
    QMenu* file = menus_->addMenu("&File");
    add(file, "Pa&ges to Print...", [this] { askPagesToPrint(); });
    add(file, "&Print", [this] { print(false); }, QKeySequence::Print);
    add(file, "Print C&urrent Page", [this] { print(true); });
    add(file, "Save as P&DF...", [this] { askPdf(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addSeparator();
    add(file, "E&xit", [this] { finish(Response::Cancelled); });
    QMenu* view = menus_->addMenu("&View");
    add(view, "&Next Page(s)", [this] { nextPages(); }, QKeySequence(Qt::Key_PageDown));
    add(view, "&Previous Page(s)", [this] { previousPages(); }, QKeySequence(Qt::Key_PageUp));
    add(view, "&Jump to a page", [this] { askJump(); }, QKeySequence(Qt::CTRL | Qt::Key_G));
    add(view, "&Change Display", [this] { changeDisplay(); }, QKeySequence(Qt::CTRL | Qt::Key_D));
    QMenu* zoom = menus_->addMenu("&Zoom");
    add(zoom, "Page &Width", [this] { setZoom(Zoom::PageWidth); });
    add(zoom, "&Whole Page", [this] { setZoom(Zoom::WholePage); });
    for (int p : {50, 75, 100, 150, 200})
        add(zoom, "&" + QString::number(p) + "%", [this, p] { setZoom(Zoom::Percent, p); });
}

// The caption must match as it was given, with its "&" and dots. Only the actions directly in the
// menus are searched.
QAction* ReportPreview::action(const QString& caption) const {
    for (QAction* m : menus_->actions())
        if (m->menu())
            for (QAction* a : m->menu()->actions())
                if (a->text() == caption) return a;
    return nullptr;
}

void ReportPreview::afterOpen() {
    // The fitting zooms depend on the viewport's size, so the pages are measured again once the
    // window is open.
    refresh();
    scroll_->setFocus();
}

// Lays a page out on first use and keeps it. The reference points into the cache, so it must not
// be held across another call, which may empty the cache.
const report::Page& ReportPreview::page(int index) const {
    auto it = cache_.find(index);
    if (it != cache_.end()) return it->second;
    if (static_cast<int>(cache_.size()) >= kCacheSize) cache_.clear();
    // Counts the pages laid out, not the calls: a page found in the cache leaves it alone.
    ++laidOut_;
    return cache_.emplace(index, pages_->page(index)).first->second;
}

double ReportPreview::scale() const {
    const report::PageSetup s = pages_->setup();
    const int cols = columnsFor(perView_), rows = rowsFor(perView_);
    const QSize room = scroll_->viewport()->size();
    // Margins and gaps stay fixed in pixels, so they come off before dividing. A viewport 1224
    // pixels wide and one page 600 units wide give (1224 - 24) / 600 = 2.0.
    const double byWidth = (room.width() - 2.0 * kMargin - (cols - 1) * kGap) / (cols * s.width());
    const double byHeight = (room.height() - 2.0 * kMargin - (rows - 1) * kGap) / (rows * s.height());
    double v = 1;
    switch (zoom_) {
    case Zoom::PageWidth: v = byWidth; break;
    case Zoom::WholePage: v = std::min(byWidth, byHeight); break;
    // At 96 dots per inch 100% gives a scale of 1.33 and 150% gives 2.0.
    case Zoom::Percent: v = percent_ / 100.0 * logicalDpiX() / 72.0; break;
    }
    // The floor keeps the scale positive when the viewport is smaller than the margins.
    return std::max(v, 0.1);
}

QString ReportPreview::status() const { return status_->text(); }

void ReportPreview::refresh() {
    const report::PageSetup s = pages_->setup();
    const double sc = scale();
    const int cols = columnsFor(perView_), rows = rowsFor(perView_);
    // The last view may hold fewer pages than it has places for; an empty report still gets the
    // room of one page.
    const int shown = std::min(perView_, std::max(1, pageCount() - current_));
    // Rounded up: 3 pages in 2 columns take (3 + 1) / 2 = 2 rows, 1 page takes 1, so no empty row
    // or column is left to scroll over.
    const int usedCols = std::min(cols, shown), usedRows = (shown + cols - 1) / cols;
    view_->setFixedSize(2 * kMargin + usedCols * static_cast<int>(s.width() * sc) + (usedCols - 1) * kGap,
                        2 * kMargin + std::min(rows, usedRows) * static_cast<int>(s.height() * sc) +
                            (std::min(rows, usedRows) - 1) * kGap);
    view_->update();
    // While a job runs, the status line belongs to its progress text.
    if (!busy()) {
        QString text = perView_ == 1 || current_ + 1 >= pageCount()
                           ? QString("Page %1 of %2").arg(current_ + 1).arg(pageCount())
                           : QString("Pages %1-%2 of %3")
                                 .arg(current_ + 1)
                                 .arg(std::min(pageCount(), current_ + perView_))
                                 .arg(pageCount());
        if (!toPrint_.empty()) text += QString("   (%1 to print)").arg(toPrint_.size());
        status_->setText(text);
    }
}

void ReportPreview::showPage(int index) {
    // Clamping here lets callers pass any index: going back 2 from index 1 asks for -1 and shows
    // the first page.
    current_ = std::clamp(index, 0, std::max(0, pageCount() - 1));
    scroll_->verticalScrollBar()->setValue(0);
    refresh();
}

void ReportPreview::nextPages() {
    // Without a further view the page stays where it is, so the last view is not shifted.
    if (current_ + perView_ < pageCount()) showPage(current_ + perView_);
}

void ReportPreview::previousPages() { showPage(current_ - perView_); }

void ReportPreview::changeDisplay() {
    perView_ = perView_ == 1 ? 2 : perView_ == 2 ? 4 : 1;
    refresh();
}

void ReportPreview::setZoom(Zoom z, int percent) {
    zoom_ = z;
    percent_ = percent;
    refresh();
}

bool ReportPreview::eventFilter(QObject* o, QEvent* e) {
    // The fitting zooms follow the room the pages have.
    if (o == scroll_->viewport() && e->type() == QEvent::Resize && zoom_ != Zoom::Percent) refresh();
    return KitWindow::eventFilter(o, e);
}

void ReportPreview::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Home: showPage(0); return;
    // Shows the last full view: with 10 pages, four at a time, index 6 shows pages 7 to 10.
    case Qt::Key_End: showPage(pageCount() - perView_); return;
    case Qt::Key_Escape: finish(Response::Cancelled); return;
    default: KitWindow::keyPressEvent(e);
    }
}

// Turns "1-3, 5" into the indexes 0, 1, 2 and 4, in the order written and with repeats kept. One
// bad part refuses the whole text and leaves the earlier choice as it was. A text without any
// pages clears the choice, which print() takes as all pages.
bool ReportPreview::setPagesToPrint(const std::string& text) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string part;
    auto number = [](std::string s, int& v) {
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        // Nine digits at most keep std::stoi within the range of a 32-bit int, so it cannot throw.
        if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        v = std::stoi(s);
        return true;
    };
    while (std::getline(in, part, ',')) {
        if (part.find_first_not_of(' ') == std::string::npos) continue;
        int a = 0, b = 0;
        const auto dash = part.find('-');
        if (dash == std::string::npos) {
            if (!number(part, a)) return false;
            b = a;
        } else if (!number(part.substr(0, dash), a) || !number(part.substr(dash + 1), b)) {
            return false;
        }
        // Refuses page 0, a range running backwards such as "3-1", and pages past the end.
        if (a < 1 || b < a || b > pageCount()) return false;
        for (int i = a; i <= b; ++i) out.push_back(i - 1);
    }
    toPrint_ = std::move(out);
    refresh();
    return true;
}

void ReportPreview::askPagesToPrint() {
    auto* d = new QInputDialog(this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle("Pages to Print");
    d->setLabelText(QString("Pages to print (1-%1, e.g. 1-3, 5):").arg(pageCount()));
    d->setTextValue(QString("1-%1").arg(pageCount()));
    connect(d, &QInputDialog::textValueSelected, this, [this](const QString& t) {
        if (!setPagesToPrint(t.toStdString()))
            errors().notify("\"" + t.toStdString() + "\" is not a choice of pages 1 to " +
                                std::to_string(pageCount()) + " (e.g. 1-3, 5).",
                            "Pages to Print");
    });
    // open() returns at once and the answer arrives through the signal, so the dialog lives on the
    // heap and deletes itself on closing.
    d->open();
}

void ReportPreview::askJump() {
    auto* d = new QInputDialog(this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle("Jump to a page");
    d->setInputMode(QInputDialog::IntInput);
    // An empty report still gives the dialog a valid range.
    d->setIntRange(1, std::max(1, pageCount()));
    d->setIntValue(current_ + 1);
    d->setLabelText(QString("Page (1-%1):").arg(pageCount()));
    connect(d, &QInputDialog::intValueSelected, this, [this](int v) { showPage(v - 1); });
    d->open();
}

QString ReportPreview::proposedPdf() const {
    const QDir folder(QString::fromStdWString(std::filesystem::absolute(dataDir()).wstring()));
    // With no file name set, the dialog opens on the data folder without proposing one.
    return fileName_.empty() ? folder.absolutePath() : folder.filePath(qs(fileName_));
}

void ReportPreview::askPdf() {
    auto* d = new QFileDialog(this, "Save as PDF", proposedPdf(), "PDF (*.pdf)");
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setDefaultSuffix("pdf");
    // Qt's own dialog is used, which takes its texts from the installed Qt translation.
    d->setOption(QFileDialog::DontUseNativeDialog);
    connect(d, &QFileDialog::fileSelected, this, [this](const QString& f) { savePdf(f.toStdString()); });
    d->open();
}

void ReportPreview::print(bool currentOnly) {
    // One job at a time: startJob() must not replace a thread that is still joinable.
    if (busy()) return;
    std::vector<int> which = currentOnly ? std::vector<int>{current_} : toPrint_;
    if (which.empty()) which = report::allPages(*pages_);
    // A printer of the job's own, set up as the one chosen.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // A printer set on the preview itself goes before the frame's; with neither, QPrinter's
    // defaults stand.
    if (QPrinter* from = printer_ ? printer_ : framePrinter()) {
        printer->setOutputFormat(from->outputFormat());
        if (from->outputFormat() == QPrinter::NativeFormat) printer->setPrinterName(from->printerName());
        printer->setOutputFileName(from->outputFileName());
        printer->setDuplex(from->duplex());
        printer->setColorMode(from->colorMode());
    }
    if (!printer->isValid()) {
        errors().notify("Nema printera za štampu. Izaberite ga u \"Setovanje printera\" ili snimite PDF.", title_);
        return;
    }
    printer->setDocName(qs(title_));
    // Puts the origin at the corner of the paper instead of the printable area.
    printer->setFullPage(true);
    // G1:W1_BRC copies; 0 (never set) prints one. A printer that cannot
    // make copies itself gets the pages as often.
    const int copies = std::max(1, G1.W1_BRC.load());
    if (printer->supportsMultipleCopies()) printer->setCopyCount(copies);
    else {
        std::vector<int> all;
        // Repeats the whole choice, so copies come out collated: pages 0 and 1 twice become 0, 1,
        // 0, 1.
        for (int c = 0; c < copies; ++c) all.insert(all.end(), which.begin(), which.end());
        which = std::move(all);
    }
    // Counted after the repeats, so the progress text covers every sheet painted.
    const int total = static_cast<int>(which.size());
    // The job holds its own share of the pages and does not go through the window's cache.
    auto pages = pages_;
    startJob("Printing", [printer, pages, which](const std::function<bool(int)>& progress) {
        return report::paintPages(*printer, *pages, which, progress);
    }, total);
}

// Writes the whole report; the choice of pages to print does not apply here.
void ReportPreview::savePdf(const std::string& file) {
    if (busy()) return;
    auto pages = pages_;
    const std::string title = title_;
    startJob("Saving", [pages, file, title](const std::function<bool(int)>& progress) {
        return report::writePdf(*pages, file, title, progress);
    }, pageCount());
}

void ReportPreview::startJob(std::string what, std::function<std::string(const std::function<bool(int)>&)> job,
                             int total) {
    jobWhat_ = std::move(what);
    jobTotal_ = total;
    jobDone_ = 0;
    jobCancel_ = false;
    // The fields are reset before the thread starts, because from then on it writes to them.
    jobFinished_ = false;
    jobError_.clear();
    // Painting on a printer or a PDF file runs beside the windows.
    job_ = std::thread([this, job = std::move(job)] {
        std::string err;
        // An exception leaving a thread's function would end the program, so it becomes the job's
        // error text.
        try {
            err = job([this](int done) {
                jobDone_ = done;
                // A false result asks the painting code to stop; stopJob() brings it about.
                return !jobCancel_.load();
            });
        } catch (const std::exception& e) {
            err = e.what();
        }
        // The text is written before the flag: pollJob() reads it only after it has seen the flag
        // and joined the thread.
        jobError_ = err;
        jobFinished_ = true;
    });
    jobTimer_->start();
    // Shows the first progress text at once instead of after the timer's first 50 ms.
    pollJob();
}

// Runs on the window's thread, so the job itself never touches a widget. With 4 pages done of 10
// it shows page 5 of 10.
void ReportPreview::pollJob() {
    if (!jobFinished_) {
        status_->setText(QString("%1 page %2 of %3...").arg(qs(jobWhat_)).arg(jobDone_.load() + 1).arg(jobTotal_));
        return;
    }
    jobTimer_->stop();
    job_.join();
    // Comes before the result text, since refresh() may write the page numbers to the same label.
    refresh();
    if (!jobError_.empty()) errors().notify(jobError_, title_);
    else status_->setText(QString("%1: %2 page(s) done").arg(qs(jobWhat_)).arg(jobTotal_));
}

// Waits for the thread, so the window stands still until the job returns. The result and any error
// are dropped. Without a job it does nothing, so it may be called more than once.
void ReportPreview::stopJob() {
    if (!job_.joinable()) return;
    jobCancel_ = true;
    job_.join();
    jobTimer_->stop();
}

std::optional<Response> ReportPreview::closeRequested() {
    stopJob();
    return Response::Cancelled;
}

Response ReportPreview::abandon() {
    // Stopped here as well as on closing, so no job goes on writing to a window that is being
    // given up.
    stopJob();
    return Response::Cancelled;
}

} // namespace tolvera::kit
