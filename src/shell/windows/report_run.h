#pragma once
// The progress window of a report: it reads the report's records on a
// worker thread bound to the window's station, shows the bar and
// "NN% Complete", and on the cancel button stops at the next record with
// nothing printed. A report read to its end opens the print preview.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "base/date.h"
#include "shell/report_writer.h"
#include "shell/windows/kit.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tolvera::kit {

struct ReportPlan {
    std::string title;                    // the progress window's caption: "Štampa", "PDV izvještaj"
    std::string cancelCaption = "&Izlaz";
    std::string cancelTip;                // "Cancel Report"
    std::string reportName;               // the preview's title: "PDVPRV Report"
    std::string fileName;                 // "Save as PDF" proposes it: "KUF 2012-03.pdf"
    // Reads the records on the worker; must stop soon after control.cancel.
    std::function<report::Collected(Station&, report::RunControl&)> collect;
    // The files the report reads, opened while the window is open.
    std::function<std::vector<FileInstance*>(Station&)> files;
};

// The name "Save as PDF" proposes for a report of a period: "KUF 2012-03.pdf"
// for a whole month, "KUF 2012-03-05 2012-03-20.pdf" for any other stretch.
std::string periodFileName(const std::string& report, Date from, Date to);

class ReportRun : public KitWindow {
    Q_OBJECT
public:
    ReportRun(std::string procedure, ThreadPtr thread, ReportPlan plan);
    ~ReportRun() override;

    QProgressBar* bar() const { return bar_; }
    QLabel* progressText() const { return text_; }
    QPushButton* cancelButton() const { return cancel_; }
    bool running() const { return worker_.joinable(); }

protected:
    std::vector<FileInstance*> windowFiles() override;
    void afterOpen() override;
    std::optional<Response> closeRequested() override;
    Response abandon() override;
    bool resizable() const override { return false; }

private:
    void poll();
    void setProgress(int percent);
    void stopWorker();
    void finished();

    ReportPlan plan_;
    report::RunControl control_;
    report::Collected result_;
    std::atomic<bool> done_{false};
    std::thread worker_;
    QProgressBar* bar_;
    QLabel* text_;
    QPushButton* cancel_;
    QTimer* timer_;
    int percent_ = -1;
};

} // namespace tolvera::kit
