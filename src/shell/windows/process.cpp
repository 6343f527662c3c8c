/*
 * Builds two kinds of window: one with a free body above a row of buttons, and one that runs a
 * step function in slices behind a progress bar. The run starts in afterOpen(), and a timer then
 * calls runSome() from the event loop until the step returns false or the window is finished. All
 * of it happens on the window's own thread, so a step may touch the window, and Cancel is handled
 * between slices.
 */
#include "shell/windows/process.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tolvera::kit {

PlainWindow::PlainWindow(std::string procedure, ThreadPtr thread, const std::string& title)
    : KitWindow(std::move(procedure), std::move(thread)) {
    setWindowTitle(qs(title));
    auto* top = new QVBoxLayout(this);
    body_ = new QVBoxLayout;
    // The body takes all the spare height, which keeps the buttons at the bottom.
    top->addLayout(body_, 1);
    buttonRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(buttonRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    top->addWidget(buttonRow_);
}

void PlainWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        frameWidget()->close();
        return;
    }
    KitWindow::keyPressEvent(e);
}

QPushButton* PlainWindow::addButton(const std::string& caption) {
    QPushButton* b = makeButton(qs(caption), buttonRow_);
    static_cast<QHBoxLayout*>(buttonRow_->layout())->addWidget(b);
    return b;
}

ProcessWindow::ProcessWindow(std::string procedure, ThreadPtr thread, const std::string& title,
                             std::function<bool()> step, const std::string& cancelCaption)
    : KitWindow(std::move(procedure), std::move(thread)), step_(std::move(step)) {
    setWindowTitle(qs(title));
    auto* top = new QVBoxLayout(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    text_ = new QLabel(this);
    text_->setAlignment(Qt::AlignCenter);
    cancel_ = makeButton(qs(cancelCaption), this);
    top->addWidget(bar_);
    top->addWidget(text_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel_);
    row->addStretch();
    top->addLayout(row);
    timer_ = new QTimer(this);
    // A zero interval fires whenever the event loop has handled its waiting events, so slices
    // follow one another without shutting out input.
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, [this] { runSome(); });
    // Cancel stops the run before the next record.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        timer_->stop();
        finish(Response::Cancelled);
    });
    setProgress(0);
}

void ProcessWindow::setProgress(int percent) {
    percent = std::clamp(percent, 0, 100);
    // percent_ starts at -1, so the constructor's call with 0 still draws. Later calls with the
    // same value cost nothing, and 130 is shown as 100.
    if (percent == percent_) return;
    percent_ = percent;
    bar_->setValue(percent);
    text_->setText(QString::number(percent) + "% Complete");
}

void ProcessWindow::afterOpen() { timer_->start(); }

void ProcessWindow::runSome() {
    // A slice of records at a time, so the window and every other one stay usable.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30) {
        // Asked before each step, as a step may itself finish the window. The time limit is also
        // tested only between steps, so one long step runs to its end.
        if (isFinished()) return;
        if (!step_()) {
            timer_->stop();
            setProgress(100);
            finish(Response::Completed);
            return;
        }
    }
}

} // namespace tolvera::kit
