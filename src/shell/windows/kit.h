#pragma once
// The window kit's core: stations for windows, where windows open, and the
// base of every window procedure (opening and closing steps, request and
// response, placement, the keyboard navigator, blocking only the opener).
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/file.h"
#include "dictionary/station.h"
#include "shell/settings_file.h"

class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QLineEdit;

namespace tolvera::kit {

class KeyboardNavigator;

// A station and what its windows keep on it: every window started on its
// own gets one; forms and selection lists share their opener's.
struct WindowThread {
    explicit WindowThread(std::unique_ptr<Station> s) : station(std::move(s)) {}
    std::unique_ptr<Station> station;
    // Field history: per form procedure, the last record saved through it.
    std::map<std::string, std::vector<char>> history;
};
using ThreadPtr = std::shared_ptr<WindowThread>;

// The folder of the data files and of Tolvera1.INI (the working directory
// unless the program or a test says otherwise).
void setDataDir(std::filesystem::path dir);
const std::filesystem::path& dataDir();
ThreadPtr newThread();
// Placement in Tolvera1.INI of the data folder, section = procedure name.
std::optional<Placement> readPlacement(const std::string& procedure, bool resizable);
void writePlacement(const std::string& procedure, const Placement& p, bool resizable);
// Puts a window where its section says, and shows it; `normal` gets the
// geometry it has when neither maximized nor minimized.
void restorePlacement(QWidget* w, const std::string& procedure, bool resizable, QRect* normal = nullptr);
void savePlacement(QWidget* w, const std::string& procedure, bool resizable);

// The program ends on the system's word (a signal, the end of the user's
// session): windows then close without questions and drop what their forms
// hold unsaved, and messages are not shown but written to stderr. A new
// frame clears it.
void setEnding(bool ending);
bool isEnding();

// Where windows open: the frame's MDI area, or as top-level windows when no
// frame is there.
void setArea(QMdiArea* area);
QMdiArea* area();

// A push button as every window has it: Enter presses it.
QPushButton* makeButton(const QString& caption, QWidget* parent);
QString qs(const std::string& utf8);
// Calls `accepted` when the user accepts a changed entry: Enter (which the
// navigator turns into Tab), Tab, Shift+Tab or leaving it otherwise.
void onAccepted(QLineEdit* entry, std::function<void()> accepted);
// The same, where `accepted` may hold the cursor in the entry: false, and
// the key that accepted it goes no further (the cursor leaving otherwise,
// by the mouse, is not held).
void onAcceptedOrHeld(QLineEdit* entry, std::function<bool()> accepted);
// Puts the cursor into the first control of `container` in tab order;
// false when it has none that can take it.
bool focusFirst(QWidget* container);

class KitWindow : public QWidget {
    Q_OBJECT
public:
    using Done = std::function<void(Response)>;

    KitWindow(std::string procedure, ThreadPtr thread, QWidget* parent = nullptr);
    ~KitWindow() override;

    const std::string& procedure() const { return procedure_; }
    Station& st() const { return *thread_->station; }
    StationBase& station() const { return *thread_->station; }
    const ThreadPtr& thread() const { return thread_; }
    Request request() const { return request_; }
    Response response() const { return response_; }
    bool isFinished() const { return finished_; }
    // The frame around the window: its MDI sub-window, or itself.
    QWidget* frameWidget() const;
    KitWindow* opener() const { return opener_; }
    KitWindow* activeChild() const { return child_; }
    KeyboardNavigator* navigator() const { return nav_; }

    // The opening steps. Takes over the station's request and clears it.
    // Returns false when the window ended while opening (a delete, a record
    // that can't be read); `done` has then been called already.
    bool open(Done done = {});
    // Runs `child` on this window's station with `rq`. This window is
    // disabled until the child returns; then `done` gets the response.
    bool call(KitWindow* child, Request rq, Done done = {});
    // Ends the window with a response.
    void finish(Response r);

    // Every kit window still open, oldest first.
    static std::vector<KitWindow*> openWindows();

    // Puts the cursor into `w` now when this window is the active one, or
    // else when it is next activated.
    void focusWhenActive(QWidget* w);

protected:
    // The files the window opens when it opens and closes when it closes.
    virtual std::vector<FileInstance*> windowFiles() { return {}; }
    // Before the window is shown; false ends the window with response_.
    virtual bool prime() { return true; }
    // After it is shown (sort orders, read-only controls).
    virtual void afterOpen() {}
    // The user closes the window (close button of its frame, the frame's
    // exit): the response, or nullopt to stay open.
    virtual std::optional<Response> closeRequested() { return Response::Cancelled; }
    // The program ends without asking (isEnding()): the response, with
    // nothing unsaved kept.
    virtual Response abandon() { return Response::Cancelled; }
    virtual bool resizable() const { return true; }
    // Whether the window saves a maximized state as its own (a form, shown
    // maximized with the window behind it, saves its normal placement).
    virtual bool keepsMaximized() const { return true; }
    // Sets the response the window ends with when priming stops it.
    void setResponse(Response r) { response_ = r; }

    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void teardown(Response r);
    // Activated while blocked: the form or list that blocks it comes forward
    // (or, when the user came from that one, the next window not blocked).
    void passActivation(QMdiSubWindow* from);
    void restorePlacement();
    void savePlacement();

    std::string procedure_;
    ThreadPtr thread_;
    KeyboardNavigator* nav_;
    QMdiSubWindow* sub_ = nullptr;
    Request request_ = Request::None;
    Response response_ = Response::Cancelled;
    Done done_;
    KitWindow* opener_ = nullptr;
    KitWindow* child_ = nullptr;
    std::vector<FileInstance*> opened_;
    QRect normal_; // the frame's last geometry while neither maximized nor minimized
    QPointer<QWidget> lastFocus_; // the control that had the cursor last
    QPointer<QWidget> pendingFocus_;
    bool shown_ = false, finished_ = false;
};

// Calls `ended` once no window is open on `thread` any more (a window
// started by a button, and the windows it opened on its station, such as
// a printout's preview). `context` ending first cancels it.
void whenStationEnds(const ThreadPtr& thread, QObject* context, std::function<void()> ended);

// Starts a window procedure on a station of its own, as the menu does.
template <class W>
W* startOnNewStation() {
    auto* w = new W(newThread());
    w->open();
    return w;
}

// Procedures by name, so the frame's menu can start windows of the
// subsystems above the shell; an item whose procedure is not registered
// stays disabled.
using Starter = std::function<void()>;
void registerProcedure(const std::string& name, Starter start);
const Starter* findProcedure(const std::string& name);

// Makes a window on a station it is given (a form, a selection list).
using WindowFactory = std::function<KitWindow*(const ThreadPtr&)>;
// Windows by procedure name, so a form of one subsystem can open the
// selection list of another ("BrowsePPODAC" serves every company lookup).
void registerWindow(const std::string& name, WindowFactory make);
// Makes the window registered under `name` when called; nullptr while none is.
WindowFactory windowNamed(std::string name);
bool windowRegistered(const std::string& name);

} // namespace tolvera::kit
