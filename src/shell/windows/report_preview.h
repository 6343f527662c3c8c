#pragma once
// The print preview of every report ("Report Preview"): pages one, two or
// four at a time, zoom, page to page, the pages to print, printing with the
// copy count G1:W1_BRC, saving as PDF. A page is laid out only when it is
// shown or printed, so the first page shows at once however long the report.
#include <QWidget>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "shell/report_writer.h"
#include "shell/windows/kit.h"

class QAction;
class QLabel;
class QMenuBar;
class QPrinter;
class QScrollArea;
class QTimer;

namespace tolvera::kit {

class PreviewPages;

class ReportPreview : public KitWindow {
    Q_OBJECT
public:
    enum class Zoom { PageWidth, WholePage, Percent };

    ReportPreview(ThreadPtr thread, std::shared_ptr<const report::Pages> pages, std::string title);
    ~ReportPreview() override;

    const report::Pages& pages() const { return *pages_; }
    int pageCount() const { return pages_->pageCount(); }
    // The first page shown (0-based) and how many are shown at once.
    int currentPage() const { return current_; }
    int pagesPerView() const { return perView_; }
    // Device pixels per point of the pages shown.
    double scale() const;
    QMenuBar* menus() const { return menus_; }
    QAction* action(const QString& caption) const; // by its caption, "&Print"
    QString status() const;

    void showPage(int index);
    void nextPages();
    void previousPages();
    // One, two, four pages at a time, in turn.
    void changeDisplay();
    void setZoom(Zoom z, int percent = 100);

    // The pages to print, as the user writes them: "1-3, 5" (page positions
    // 1..pageCount). False, with nothing changed, for a text that is not.
    bool setPagesToPrint(const std::string& text);
    const std::vector<int>& pagesToPrint() const { return toPrint_; }

    // Prints the pages to print (or the current page) with G1:W1_BRC
    // copies on the frame's printer, or on `printer` when one is set.
    void print(bool currentOnly = false);
    void setPrinter(QPrinter* printer) { printer_ = printer; }
    void savePdf(const std::string& file);
    // The file "Save as PDF" proposes, in the data folder; empty: none.
    void setFileName(std::string name) { fileName_ = std::move(name); }
    QString proposedPdf() const;
    // A print or PDF still being written.
    bool busy() const { return job_.joinable(); }
    // Pages laid out so far (the preview lays out only what it shows).
    int laidOut() const { return laidOut_; }
    // A laid-out page, kept for the next paint.
    const report::Page& page(int index) const;

protected:
    void afterOpen() override;
    std::optional<Response> closeRequested() override;
    Response abandon() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildMenus();
    void askPagesToPrint();
    void askJump();
    void askPdf();
    void refresh();
    void startJob(std::string what, std::function<std::string(const std::function<bool(int)>&)> job, int total);
    void pollJob();
    void stopJob();

    std::shared_ptr<const report::Pages> pages_;
    std::string title_;
    std::string fileName_;
    QMenuBar* menus_;
    QScrollArea* scroll_;
    PreviewPages* view_;
    QLabel* status_;
    QTimer* jobTimer_;
    QPrinter* printer_ = nullptr;
    int current_ = 0, perView_ = 1;
    Zoom zoom_ = Zoom::WholePage;
    int percent_ = 100;
    std::vector<int> toPrint_;
    mutable std::map<int, report::Page> cache_;
    mutable int laidOut_ = 0;

    std::thread job_;
    std::string jobWhat_, jobError_;
    int jobTotal_ = 0;
    std::atomic<int> jobDone_{0};
    std::atomic<bool> jobCancel_{false}, jobFinished_{false};
};

} // namespace tolvera::kit
