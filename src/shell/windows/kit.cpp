#include "shell/windows/kit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

#include "dictionary/error_manager.h"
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
} // namespace

void setDataDir(std::filesystem::path dir) { dataDirRef() = std::move(dir); }
const std::filesystem::path& dataDir() { return dataDirRef(); }
ThreadPtr newThread() { return std::make_shared<WindowThread>(std::make_unique<Station>(dataDir())); }

void setArea(QMdiArea* a) { areaRef() = a; }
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
    AcceptFilter(QLineEdit* e, std::function<void()> f) : QObject(e), entry_(e), f_(std::move(f)) {}
    void fire() {
        if (!entry_->isModified()) return;
        entry_->setModified(false);
        f_();
    }
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::KeyPress) {
            int k = static_cast<QKeyEvent*>(ev)->key();
            if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter) fire();
        }
        return false;
    }

private:
    QLineEdit* entry_;
    std::function<void()> f_;
};
} // namespace

void onAccepted(QLineEdit* entry, std::function<void()> accepted) {
    auto* f = new AcceptFilter(entry, std::move(accepted));
    entry->installEventFilter(f);
    QObject::connect(entry, &QLineEdit::editingFinished, f, [f] { f->fire(); });
}

void registerProcedure(const std::string& name, Starter start) { procedures()[name] = std::move(start); }
const Starter* findProcedure(const std::string& name) {
    auto it = procedures().find(name);
    return it == procedures().end() ? nullptr : &it->second;
}

KitWindow::KitWindow(std::string procedure, ThreadPtr thread, QWidget* parent)
    : QWidget(parent), procedure_(std::move(procedure)), thread_(std::move(thread)), nav_(new KeyboardNavigator(this)) {
    setObjectName(qs(procedure_));
    registry().push_back(this);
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
        sub_->setWindowTitle(windowTitle());
        sub_->setWindowIcon(QApplication::windowIcon());
        if (!resizable()) sub_->setWindowFlags(sub_->windowFlags() & ~Qt::WindowMaximizeButtonHint);
        sub_->resize(sub_->sizeHint());
    } else {
        setAttribute(Qt::WA_DeleteOnClose);
        resize(sizeHint());
    }
    // 7: after the window exists.
    afterOpen();
    // 8: placement from Tolvera1.INI; controls follow the size by layouts.
    restorePlacement();
    shown_ = true;
    // 9: the navigator's keys, last.
    nav_->setKeys(this);
    if (!focusWidget()) {
        // The first control that Tab would reach: the chain also holds
        // widgets that take no focus (tab bars, labels).
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    return true;
}

std::optional<Placement> readPlacement(const std::string& procedure, bool resizable) {
    return SettingsFile(dataDir() / SettingsFile::kFileName).read(procedure, resizable);
}

void writePlacement(const std::string& procedure, const Placement& p, bool resizable) {
    std::string err;
    if (!SettingsFile(dataDir() / SettingsFile::kFileName).write(procedure, p, resizable, &err)) errors().notify(err);
}

void restorePlacement(QWidget* f, const std::string& procedure, bool resizable) {
    auto p = readPlacement(procedure, resizable);
    if (!p) {
        f->show();
        return;
    }
    if (p->x && p->y) f->move(*p->x, *p->y);
    if (p->width && p->height && resizable) f->resize(*p->width, *p->height);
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

void KitWindow::restorePlacement() { kit::restorePlacement(frameWidget(), procedure_, resizable()); }
void KitWindow::savePlacement() { kit::savePlacement(frameWidget(), procedure_, resizable()); }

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
    auto r = closeRequested();
    if (!r) {
        e->ignore();
        return;
    }
    teardown(*r);
    e->accept();
}

bool KitWindow::event(QEvent* e) {
    // The error manager names the procedure of the window the user works in.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::FocusIn) {
        if (!finished_ && !child_) errors().setProcedure(procedure_);
    }
    return QWidget::event(e);
}

} // namespace tolvera::kit
