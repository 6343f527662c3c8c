#pragma once
// Plain windows (a dialog that asks for choices and runs something) and
// process windows (a run over records with a progress bar and cancel).
#include <functional>
#include <string>

#include "shell/windows/kit.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace tolvera::kit {

// A window of its own controls; the procedure builds them into body().
class PlainWindow : public KitWindow {
    Q_OBJECT
public:
    PlainWindow(std::string procedure, ThreadPtr thread, const std::string& title);
    QVBoxLayout* body() const { return body_; }
    // A row of buttons at the bottom, right-aligned.
    QPushButton* addButton(const std::string& caption);

protected:
    std::optional<Response> closeRequested() override { return Response::Completed; }
    // Escape closes the window as its frame's close button does.
    void keyPressEvent(QKeyEvent* e) override;

private:
    QVBoxLayout* body_;
    QWidget* buttonRow_ = nullptr;
};

class ProcessWindow : public KitWindow {
    Q_OBJECT
public:
    // `step` handles one record and returns false when there is none left.
    ProcessWindow(std::string procedure, ThreadPtr thread, const std::string& title, std::function<bool()> step,
                  const std::string& cancelCaption = "&Izlaz");

    QProgressBar* bar() const { return bar_; }
    QLabel* progressText() const { return text_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Shows how far the run has come: the bar and "45% Complete".
    void setProgress(int percent);
    int progress() const { return percent_; }

protected:
    void afterOpen() override;
    std::optional<Response> closeRequested() override { return Response::Cancelled; }

private:
    void runSome();

    std::function<bool()> step_;
    QProgressBar* bar_;
    QLabel* text_;
    QPushButton* cancel_;
    QTimer* timer_;
    int percent_ = -1;
};

} // namespace tolvera::kit
