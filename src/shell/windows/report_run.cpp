#include "shell/windows/report_run.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "dictionary/error_manager.h"
#include "shell/windows/report_preview.h"

namespace tolvera::kit {

ReportRun::ReportRun(std::string procedure, ThreadPtr thread, ReportPlan plan)
    : KitWindow(std::move(procedure), std::move(thread)), plan_(std::move(plan)) {
    setWindowTitle(qs(plan_.title));
    auto* top = new QVBoxLayout(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(280);
    text_ = new QLabel(this);
    text_->setAlignment(Qt::AlignCenter);
    cancel_ = makeButton(qs(plan_.cancelCaption), this);
    if (!plan_.cancelTip.empty()) cancel_->setToolTip(qs(plan_.cancelTip));
    top->addWidget(bar_);
    top->addWidget(text_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel_);
    row->addStretch();
    top->addLayout(row);
    timer_ = new QTimer(this);
    timer_->setInterval(40);
    connect(timer_, &QTimer::timeout, this, [this] { poll(); });
    // Cancel: the reader stops at the next record, and nothing is printed.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        control_.cancel = true;
        cancel_->setEnabled(false);
    });
    setProgress(0);
}

ReportRun::~ReportRun() { stopWorker(); }

std::vector<FileInstance*> ReportRun::windowFiles() { return plan_.files ? plan_.files(st()) : std::vector<FileInstance*>{}; }

void ReportRun::afterOpen() {
    // The station is the worker's until it is done; this window only waits.
    worker_ = std::thread([this] {
        try {
            result_ = plan_.collect(st(), control_);
        } catch (const std::exception& e) {
            result_ = report::Collected{};
            result_.refusal = std::string("Izvještaj nije napravljen: ") + e.what();
        }
        done_ = true;
    });
    timer_->start();
}

void ReportRun::setProgress(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent == percent_) return;
    percent_ = percent;
    bar_->setValue(percent);
    text_->setText(QString::number(percent) + "% Complete");
}

void ReportRun::poll() {
    setProgress(control_.percent.load());
    if (done_) finished();
}

void ReportRun::stopWorker() {
    if (!worker_.joinable()) return;
    control_.cancel = true;
    // The run is being stopped: its end is not shown (a poll meanwhile
    // would join the worker first).
    timer_->stop();
    // The worker may be waiting for a message box of the user-interface
    // thread; keep that thread answering until it stops.
    while (!done_) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (worker_.joinable()) worker_.join();
}

std::string periodFileName(const std::string& report, Date from, Date to) {
    std::string period;
    if (from && to && from.day() == 1 && from.year() == to.year() && from.month() == to.month() &&
        Date::fromYmd(to.year(), to.month(), to.day() + 1) == std::nullopt)
        period = from.iso().substr(0, 7);
    else if (from || to)
        period = from.iso() + (from == to ? "" : " " + to.iso());
    return report + (period.empty() ? "" : " " + period) + ".pdf";
}

void ReportRun::finished() {
    timer_->stop();
    if (worker_.joinable()) worker_.join(); // done: it has nothing left to do
    if (result_.cancelled || control_.cancel) {
        finish(Response::Cancelled);
        return;
    }
    if (!result_.ok()) {
        errors().notify(result_.refusal, plan_.title);
        finish(Response::Cancelled);
        return;
    }
    setProgress(100);
    std::shared_ptr<const report::Pages> pages(std::move(result_.pages));
    if (pages->pageCount() == 0) {
        errors().notify("Nema podataka za štampu.", plan_.title);
        finish(Response::Completed);
        return;
    }
    // The preview is a window of its own: it stays when this one closes.
    auto* preview = new ReportPreview(thread(), std::move(pages), plan_.reportName);
    preview->setFileName(plan_.fileName);
    finish(Response::Completed);
    preview->open();
}

std::optional<Response> ReportRun::closeRequested() {
    stopWorker();
    return Response::Cancelled;
}

Response ReportRun::abandon() {
    stopWorker();
    return Response::Cancelled;
}

} // namespace tolvera::kit
