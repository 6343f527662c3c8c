#include "shell/windows/kit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabBar>

#include <algorithm>
#include <atomic>

#include "dictionary/error_manager.h"
#include "shell/windows/fitting.h"
#include "shell/windows/mnemonics.h"
#include "shell/windows/navigator.h"
#include "shell/settings_file.h"

namespace tolvera::kit {

namespace {
std::filesystem::path& dataDirRef() {
    static std::filesystem::path d = ".";
    return d;
}
QPointer<QMdiArea>& areaRef() {
    static QPointer<QMdiArea> a;
    return a;
}
std::vector<KitWindow*>& registry() {
    static std::vector<KitWindow*> r;
    return r;
}
std::map<std::string, Starter>& procedures() {
    static std::map<std::string, Starter> p;
    return p;
}
std::map<std::string, WindowFactory>& factories() {
    static std::map<std::string, WindowFactory> f;
    return f;
}
std::atomic<bool>& endingRef() { // message sinks read it on worker threads
    static std::atomic<bool> e{false};
    return e;
}
} // namespace

void setEnding(bool ending) { endingRef() = ending; }
bool isEnding() { return endingRef(); }

void setDataDir(std::filesystem::path dir) { dataDirRef() = std::move(dir); }
const std::filesystem::path& dataDir() { return dataDirRef(); }
ThreadPtr newThread() { return std::make_shared<WindowThread>(std::make_unique<Station>(dataDir())); }

namespace {
// The sub-window active before the current one: where the user came from.
QPointer<QMdiSubWindow>& previousActive() {
    static QPointer<QMdiSubWindow> p;
    return p;
}
QPointer<QMdiSubWindow>& currentActive() {
    static QPointer<QMdiSubWindow> c;
    return c;
}
} // namespace

void setArea(QMdiArea* a) {
    if (a && a != areaRef().data()) {
        QObject::connect(a, &QMdiArea::subWindowActivated, a, [](QMdiSubWindow* s) {
            if (!s || s == currentActive().data()) return;
            previousActive() = currentActive();
            currentActive() = s;
        });
    }
    areaRef() = a;
}
QMdiArea* area() { return areaRef().data(); }

QString qs(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QPushButton* makeButton(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(true); // Enter presses the focused button
    return b;
}

namespace {
class AcceptFilter : public QObject {
public:
    AcceptFilter(QLineEdit* e, std::function<bool()> f) : QObject(e), entry_(e), f_(std::move(f)) {}
    // Whether the key that accepted the entry goes on.
    bool fire() {
        if (!entry_->isModified()) return true;
        entry_->setModified(false);
        return f_();
    }
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::KeyPress) {
            int k = static_cast<QKeyEvent*>(ev)->key();
            if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter) return !fire();
        }
        return false;
    }

private:
    QLineEdit* entry_;
    std::function<bool()> f_;
};

void watchAccept(QLineEdit* entry, std::function<bool()> accepted) {
    auto* f = new AcceptFilter(entry, std::move(accepted));
    entry->installEventFilter(f);
    QObject::connect(entry, &QLineEdit::editingFinished, f, [f] { f->fire(); });
}
} // namespace

void onAccepted(QLineEdit* entry, std::function<void()> accepted) {
    watchAccept(entry, [accepted = std::move(accepted)] {
        accepted();
        return true;
    });
}

void onAcceptedOrHeld(QLineEdit* entry, std::function<bool()> accepted) { watchAccept(entry, std::move(accepted)); }

void registerProcedure(const std::string& name, Starter start) { procedures()[name] = std::move(start); }
const Starter* findProcedure(const std::string& name) {
    auto it = procedures().find(name);
    return it == procedures().end() ? nullptr : &it->second;
}

void registerWindow(const std::string& name, WindowFactory make) { factories()[name] = std::move(make); }
WindowFactory windowNamed(std::string name) {
    return [name = std::move(name)](const ThreadPtr& t) -> KitWindow* {
        auto it = factories().find(name);
        return it == factories().end() || !it->second ? nullptr : it->second(t);
    };
}

bool windowRegistered(const std::string& name) {
    auto it = factories().find(name);
    return it != factories().end() && it->second;
}

KitWindow::KitWindow(std::string procedure, ThreadPtr thread, QWidget* parent)
    : QWidget(parent), procedure_(std::move(procedure)), thread_(std::move(thread)), nav_(new KeyboardNavigator(this)) {
    setObjectName(qs(procedure_));
    registry().push_back(this);
    installWindowMnemonics();
}

KitWindow::~KitWindow() {
    if (!finished_) {
        // Destroyed without ending (the program is going down): close the
        // files it opened all the same.
        for (auto it = opened_.rbegin(); it != opened_.rend(); ++it) (*it)->close();
        opened_.clear();
        if (opener_ && opener_->child_ == this) opener_->child_ = nullptr;
    }
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

std::vector<KitWindow*> KitWindow::openWindows() {
    std::vector<KitWindow*> out;
    for (KitWindow* w : registry())
        if (!w->finished_) out.push_back(w);
    return out;
}

QWidget* KitWindow::frameWidget() const { return sub_ ? static_cast<QWidget*>(sub_) : const_cast<KitWindow*>(this); }

bool KitWindow::open(Done done) {
    done_ = std::move(done);
    // 1, 2: the procedure is current; take over the request.
    errors().setProcedure(procedure_);
    request_ = station().request;
    station().request = Request::None;
    station().response = Response::None;
    // 4: the window's files.
    for (FileInstance* f : windowFiles()) {
        f->open();
        opened_.push_back(f);
    }
    // 5: kind-specific preparation; a form may end here.
    if (!prime()) {
        teardown(response_);
        deleteLater();
        return false;
    }
    // 6: open the window, inside the frame when there is one.
    if (QMdiArea* a = area()) {
        sub_ = a->addSubWindow(this);
        sub_->setAttribute(Qt::WA_DeleteOnClose);
        sub_->installEventFilter(this);
        sub_->setWindowTitle(windowTitle());
        sub_->setWindowIcon(QApplication::windowIcon());
        // The frame around the window is no stop of Tab: Tab past the last
        // control goes round to the first, and back. A sub-window that once
        // took the cursor by Tab repeats that move each time it is
        // activated again, which would run the rule of a field nobody
        // moved into.
        sub_->setFocusPolicy(Qt::ClickFocus);
        if (!resizable()) sub_->setWindowFlags(sub_->windowFlags() & ~Qt::WindowMaximizeButtonHint);
        // Ctrl+F4 is the frame's key for the active window; the window
        // menu's own copy of it would make the key ambiguous.
        if (QMenu* m = sub_->systemMenu()) {
            const QKeySequence closeKey(Qt::CTRL | Qt::Key_F4);
            for (QAction* a : m->actions()) {
                QList<QKeySequence> keys = a->shortcuts();
                if (!keys.removeAll(closeKey)) continue;
                a->setShortcuts(keys);
                a->setText(a->text() + "\t" + closeKey.toString(QKeySequence::NativeText));
            }
        }
        // The size the window asked for (a browse's declared size), in its frame.
        const QSize extra = sub_->sizeHint() - sizeHint();
        const QSize want = testAttribute(Qt::WA_Resized) ? size().expandedTo(minimumSizeHint()) : sizeHint();
        // Never larger than the frame's inner area: a form then scrolls.
        sub_->resize(fitInto(want + extra, a->viewport()->size()));
        // Activated again, the window gives the cursor back to the control
        // that had it, as the window coming to the front: a move into that
        // control would run its rule again (a number typed over would be
        // set afresh). A click into the window keeps the control clicked.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && isAncestorOf(now)) lastFocus_ = now;
        });
        connect(sub_, &QMdiSubWindow::aboutToActivate, this, [this] {
            QWidget* f = lastFocus_.data();
            if (f && f->isVisible() && f->isEnabled() && !isAncestorOf(QApplication::focusWidget()))
                f->setFocus(Qt::ActiveWindowFocusReason);
        });
        // A window blocked by its form or selection list hands the
        // activation on to it, so the user lands where the keys work.
        connect(a, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* s) {
            if (s && s == sub_ && !child_ && pendingFocus_) {
                QPointer<QWidget> to = pendingFocus_;
                pendingFocus_ = nullptr;
                QMetaObject::invokeMethod(this, [to] {
                    if (to) to->setFocus(Qt::OtherFocusReason);
                }, Qt::QueuedConnection);
            }
            if (!s || s != sub_ || !child_) return;
            QPointer<QMdiSubWindow> from = previousActive();
            QMetaObject::invokeMethod(this, [this, from] { passActivation(from.data()); }, Qt::QueuedConnection);
        });
    } else {
        setAttribute(Qt::WA_DeleteOnClose);
        if (!testAttribute(Qt::WA_Resized)) resize(sizeHint());
    }
    // 7: after the window exists.
    afterOpen();
    // 8: placement from Tolvera1.INI; controls follow the size by layouts.
    restorePlacement();
    shown_ = true;
    // 9: the navigator's keys, last; every button with its Alt letter.
    giveButtonsLetters(this);
    nav_->setKeys(this);
    if (!focusWidget()) focusFirst(this);
    // The entry the cursor starts in has its text selected, as when Tab
    // goes into it: what is typed replaces what is there.
    if (auto* e = qobject_cast<QLineEdit*>(focusWidget()); e && !e->isReadOnly()) e->selectAll();
    return true;
}

void KitWindow::focusWhenActive(QWidget* w) {
    if (finished_ || !w) return;
    const bool active = sub_ ? area() && area()->activeSubWindow() == sub_ : isActiveWindow();
    if (active && !child_) {
        pendingFocus_ = nullptr;
        w->setFocus(Qt::OtherFocusReason);
    } else {
        pendingFocus_ = w;
    }
}

void whenStationEnds(const ThreadPtr& thread, QObject* context, std::function<void()> ended) {
    struct Watch {
        std::weak_ptr<WindowThread> thread;
        QPointer<QObject> context;
        std::function<void()> ended;
        bool fired = false;
        std::vector<KitWindow*> watched;
    };
    auto watch = std::make_shared<Watch>(Watch{thread, context, std::move(ended), false, {}});
    // Each window on the station, as it goes, hands on to the ones still open.
    auto check = std::make_shared<std::function<void()>>();
    *check = [watch, weak = std::weak_ptr<std::function<void()>>(check)] {
        if (watch->fired || !watch->context) return;
        auto t = watch->thread.lock();
        bool any = false;
        for (KitWindow* w : KitWindow::openWindows()) {
            if (!t || w->thread() != t) continue;
            any = true;
            if (std::find(watch->watched.begin(), watch->watched.end(), w) != watch->watched.end()) continue;
            watch->watched.push_back(w);
            QObject::connect(w, &QObject::destroyed, watch->context, [watch, weak, w] {
                std::erase(watch->watched, w);
                // After the window's own teardown, so a window it opened last is seen.
                if (auto c = weak.lock())
                    QMetaObject::invokeMethod(watch->context, [c] { (*c)(); }, Qt::QueuedConnection);
            });
        }
        if (any) return;
        watch->fired = true;
        watch->ended();
    };
    (*check)();
    // Keeps the check alive while the context lives.
    QObject::connect(context, &QObject::destroyed, [check] {});
}

bool focusFirst(QWidget* container) {
    // The first control that Tab would reach: the chain also holds widgets
    // that take no focus (labels) and the tab bars with their scroll arrows.
    for (QWidget* w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain()) {
        const bool onTabBar = qobject_cast<QTabBar*>(w) || qobject_cast<QTabBar*>(w->parentWidget());
        if (container->isAncestorOf(w) && !onTabBar && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(container->window())) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

std::optional<Placement> readPlacement(const std::string& procedure, bool resizable) {
    return SettingsFile(dataDir() / SettingsFile::kFileName).read(procedure, resizable);
}

void writePlacement(const std::string& procedure, const Placement& p, bool resizable) {
    std::string err;
    if (!SettingsFile(dataDir() / SettingsFile::kFileName).write(procedure, p, resizable, &err)) errors().notify(err);
}

void restorePlacement(QWidget* f, const std::string& procedure, bool resizable, QRect* normal) {
    auto p = readPlacement(procedure, resizable);
    if (p) {
        if (p->x && p->y) f->move(*p->x, *p->y);
        if (p->width && p->height && resizable) f->resize(*p->width, *p->height);
    }
    if (normal) *normal = f->geometry();
    if (!p) {
        f->show();
        return;
    }
    if (p->maximized) f->showMaximized();
    else if (p->minimized) f->showMinimized();
    else f->show();
}

void savePlacement(QWidget* f, const std::string& procedure, bool resizable) {
    Placement p;
    p.maximized = f->isMaximized();
    p.minimized = f->isMinimized();
    if (!p.maximized && !p.minimized) {
        p.x = f->x();
        p.y = f->y();
        p.width = f->width();
        p.height = f->height();
    }
    writePlacement(procedure, p, resizable);
}

void KitWindow::restorePlacement() {
    kit::restorePlacement(frameWidget(), procedure_, resizable(), &normal_);
    if (sub_ && area() && !sub_->isMaximized() && !sub_->isMinimized()) {
        // Never smaller than its controls need (placed before they grew).
        const QSize room = area()->viewport()->size();
        QSize size = sub_->size().expandedTo(sub_->minimumSizeHint());
        // Placed when the frame was larger: within the frame as it is now.
        if (!room.isEmpty()) size = size.boundedTo(room.expandedTo(sub_->minimumSizeHint()));
        if (size != sub_->size()) sub_->resize(size);
        if (room.isEmpty()) return;
        // Inside the frame as far as it fits: a window placed when the frame
        // was larger (or grown since) is not left half out of sight.
        auto inside = [&](QPoint p) {
            return QPoint(std::max(0, std::min(p.x(), room.width() - sub_->width())),
                          std::max(0, std::min(p.y(), room.height() - sub_->height())));
        };
        // Another window of the same procedure at that spot (the same list
        // twice, the forms of two such lists): this one steps down and to
        // the right of it, as cascade would put it.
        QStyleOptionTitleBar opt;
        opt.initFrom(sub_);
        const int step = sub_->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub_) +
                         sub_->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub_);
        auto covered = [&](QPoint p) {
            for (KitWindow* w : openWindows())
                if (w != this && w->procedure_ == procedure_ && w->sub_ && w->sub_->isVisible() && !w->sub_->isMaximized() &&
                    (w->sub_->pos() - p).manhattanLength() < step)
                    return true;
            return false;
        };
        QPoint p = inside(sub_->pos());
        for (int i = 0; i < 64 && covered(p); ++i) {
            const QPoint next = p + QPoint(step, step);
            p = inside(next) == next ? next : QPoint(0, 0) + QPoint(step, step) * (i % 8); // off the frame: from its corner
        }
        if (p != sub_->pos()) sub_->move(p);
        normal_ = sub_->geometry();
    }
}

void KitWindow::savePlacement() {
    // A form shown maximized because the window behind it was (the frame's
    // windows are maximized together) keeps its own normal placement.
    if (sub_ && !keepsMaximized() && sub_->isMaximized() && normal_.isValid()) {
        Placement p;
        p.x = normal_.x();
        p.y = normal_.y();
        p.width = normal_.width();
        p.height = normal_.height();
        writePlacement(procedure_, p, resizable());
        return;
    }
    kit::savePlacement(frameWidget(), procedure_, resizable());
}

bool KitWindow::eventFilter(QObject* o, QEvent* e) {
    // The normal placement of the window, to save when it closes maximized.
    if (o == sub_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize) && shown_ && !sub_->isMaximized() &&
        !sub_->isMinimized())
        normal_ = sub_->geometry();
    return QWidget::eventFilter(o, e);
}

bool KitWindow::call(KitWindow* child, Request rq, Done done) {
    child_ = child;
    child->opener_ = this;
    setEnabled(false);
    station().request = rq;
    auto wrapped = [this, done = std::move(done)](Response r) {
        if (done) done(r);
    };
    return child->open(std::move(wrapped));
}

void KitWindow::teardown(Response r) {
    if (finished_) return;
    finished_ = true;
    response_ = r;
    station().response = r;
    if (shown_) savePlacement();
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it) (*it)->close();
    opened_.clear();
    KitWindow* op = opener_;
    if (op) {
        op->child_ = nullptr;
        op->setEnabled(true);
        errors().setProcedure(op->procedure_);
    } else {
        errors().setProcedure("");
    }
    Done done = std::move(done_);
    done_ = nullptr;
    if (op) {
        if (op->sub_ && area()) area()->setActiveSubWindow(op->sub_);
        op->activateWindow();
    }
    if (done) done(r);
}

void KitWindow::finish(Response r) {
    if (finished_) return;
    if (child_) child_->finish(Response::Cancelled);
    teardown(r);
    if (shown_) frameWidget()->close();
}

void KitWindow::closeEvent(QCloseEvent* e) {
    if (finished_) {
        e->accept();
        return;
    }
    // A window with a form or selection list open closes it first.
    if (child_) {
        child_->frameWidget()->close();
        if (child_) {
            e->ignore();
            return;
        }
    }
    auto r = isEnding() ? std::optional<Response>(abandon()) : closeRequested();
    if (!r) {
        e->ignore();
        return;
    }
    teardown(*r);
    e->accept();
}

void KitWindow::passActivation(QMdiSubWindow* from) {
    if (!child_ || finished_) return;
    KitWindow* top = child_;
    while (top->child_) top = top->child_;
    if (top->sub_ && area()) {
        // Came from that very form (cycling through the windows): on to the
        // next window that is not blocked, if there is one.
        if (from == top->sub_) {
            const auto list = area()->subWindowList(QMdiArea::CreationOrder);
            const qsizetype at = list.indexOf(sub_);
            for (qsizetype i = 1; i < list.size(); ++i) {
                QMdiSubWindow* s = list[(at + i) % list.size()];
                auto* w = qobject_cast<KitWindow*>(s->widget());
                if (s != top->sub_ && w && !w->child_ && !w->finished_) {
                    area()->setActiveSubWindow(s);
                    return;
                }
            }
        }
        area()->setActiveSubWindow(top->sub_);
    } else {
        top->raise();
        top->activateWindow();
    }
}

bool KitWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !sub_ && child_)
        QMetaObject::invokeMethod(this, [this] { passActivation(nullptr); }, Qt::QueuedConnection);
    // The error manager names the procedure of the window the user works in.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::FocusIn) {
        if (!finished_ && !child_) errors().setProcedure(procedure_);
    }
    return QWidget::event(e);
}

} // namespace tolvera::kit
