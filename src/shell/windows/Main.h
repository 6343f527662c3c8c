#pragma once
// The application frame: the one window of the program within which every
// other window opens, with the menu from which every function is reached.
#include <QMainWindow>

#include <memory>

#include "shell/windows/kit.h"

class QMdiArea;
class QPrinter;

namespace tolvera::kit {

class KeyboardNavigator;

class Main : public QMainWindow {
    Q_OBJECT
public:
    explicit Main(QWidget* parent = nullptr);
    ~Main() override;

    QMdiArea* mdiArea() const { return area_; }
    // A menu item by its caption ("Države"); nullptr when there is none.
    QAction* item(const QString& caption) const;
    // The frame's own station (BANKE stays open on it while the frame lives).
    Station& st() const { return *thread_->station; }
    QPrinter* printer() const { return printer_.get(); }
    KeyboardNavigator* navigator() const { return nav_; }

    // Opens the frame: BANKE, the window, its placement, the keys.
    void open();

    // The printer set-up dialog ("Setovanje printera").
    void printerSetup();

    // Closes the program as "&Izlaz" does (placement saved, files closed),
    // but without questions: the system ends it (a signal, the end of the
    // user's session) and nobody may be there to answer. Open forms drop
    // what they hold unsaved; an open message box is answered as Escape
    // would. The windows close once the box's own wait has returned.
    void endSession();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenu();
    void addWindowKeys();
    void closeWhenUnwound(int triesLeft);

    ThreadPtr thread_;
    QMdiArea* area_;
    std::unique_ptr<QPrinter> printer_;
    KeyboardNavigator* nav_;
    bool opened_ = false, closed_ = false;
};

} // namespace tolvera::kit
