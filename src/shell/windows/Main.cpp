#include "shell/windows/Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include "dictionary/error_manager.h"
#include "shell/windows/navigator.h"

namespace tolvera::kit {

namespace {

struct Item {
    const char* caption;   // empty: a separator
    const char* message;   // the help message, shown while the item is highlighted
    const char* procedure; // started on a station of its own; or "printer", "exit"
};

struct Menu {
    const char* caption;
    std::vector<Item> items;
};

const std::vector<Menu>& menuTable() {
    static const std::vector<Menu> m = {
        {"&Setovanje",
         {{"Konfiguracija ", "", "BrowseOPCIJE"},
          {"", "", ""},
          {"Setovanje printera", "Setup printer", "printer"},
          {"", "", ""},
          {"&Izlaz", "Exit this application", "exit"}}},
        {"Podaci",
         {{"Države", "", "BrowseDRZAVE"},
          {"", "", ""},
          {"Regije", "", "BrowseREGIJE"},
          {"", "", ""},
          {"Opštine", "", "BrowseOPSTIN"},
          {"", "", ""},
          {"Banke preduzeća", "", "BrowseBANKE"},
          {"", "", ""},
          {"Preduzeća", "Browse Preduzeća", "BrowsePPODAC"},
          {"", "", ""},
          {"Radne jedinice", "Browse Magacini", "BrowseRPODAC"},
          {"", "", ""},
          {"Banke komitenata", "", "BrowseBANKE1"},
          {"", "", ""},
          {"Komitenti", "", "BrowsePKOMIT"},
          {"", "", ""},
          {"Odgovorno lice za PDV prijavu", "", "BrowseKONROB"}}},
        {"Transakcije",
         {{"Knjiga izlaznih faktura - KUF", "Browse Knjiga ulaznih faktura za prenos", "BrowseKUFPED"},
          {"", "", ""},
          {"Knjiga izlaznih faktura - KIF", "Browse Knjiga izlaznih faktura za pdv", "BrowseKIFPED"},
          {"", "", ""},
          {"PDV prijava", "", "Pdvprijava"}}},
        {"Tolvera", {{"Formiranje E-KUF-a i KIF-a", "", "TolveraExport"}}},
        {"Autor", {{"Vidi podatke o autoru", "", "Autor"}}},
    };
    return m;
}

} // namespace

Main::Main(QWidget* parent) : QMainWindow(parent), thread_(newThread()), area_(new QMdiArea(this)), nav_(new KeyboardNavigator(this)) {
    setEnding(false);
    setObjectName("Main");
    setWindowTitle("Tolvera");
    // The frame's font, with a stand-in where it is not installed: else
    // each system would pick a font of its own, and the windows, which
    // measure their controls by it, would open at sizes of their own.
    QFont::insertSubstitution("Microsoft Sans Serif", "DejaVu Sans");
    QFont f("Microsoft Sans Serif");
    f.setPointSize(font().pointSize());
    setFont(f);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);
    statusBar();
    buildMenu();
    addWindowKeys();
    connect(area_, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* sw) {
        if (!sw) return;
        if (auto* w = qobject_cast<KitWindow*>(sw->widget()); w && !w->isFinished() && !w->activeChild())
            errors().setProcedure(w->procedure());
    });
}

Main::~Main() {
    if (opened_ && !closed_) st().BAN.close();
    if (area() == area_) setArea(nullptr);
}

void Main::buildMenu() {
    for (const Menu& m : menuTable()) {
        QMenu* menu = menuBar()->addMenu(qs(m.caption));
        for (const Item& it : m.items) {
            if (!*it.caption) {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(qs(it.caption));
            a->setObjectName(qs(it.procedure));
            if (*it.message) a->setStatusTip(qs(it.message));
            const std::string proc = it.procedure;
            if (proc == "printer") {
                connect(a, &QAction::triggered, this, [this] { printerSetup(); });
            } else if (proc == "exit") {
                connect(a, &QAction::triggered, this, [this] { close(); });
            } else if (const Starter* s = findProcedure(proc)) {
                // Each choice starts its own window, so a second one opens beside the first.
                Starter start = *s;
                connect(a, &QAction::triggered, this, [start] { start(); });
            } else {
                a->setEnabled(false);
            }
        }
    }
}

void Main::addWindowKeys() {
    // The child windows by keyboard, as in every program with child
    // windows: Ctrl+F6 and Ctrl+Tab to the next, with Shift to the one
    // before, Ctrl+F4 closes the active one (as its close button does).
    auto add = [this](QKeySequence k, auto action) {
        auto* sc = new QShortcut(k, this);
        sc->setContext(Qt::WindowShortcut);
        connect(sc, &QShortcut::activated, this, action);
    };
    for (QKeySequence k : {QKeySequence(Qt::CTRL | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_Tab)})
        add(k, [this] { area_->activateNextSubWindow(); });
    for (QKeySequence k : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                           QKeySequence(Qt::CTRL | Qt::Key_Backtab)})
        add(k, [this] { area_->activatePreviousSubWindow(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_F4), [this] {
        if (QMdiSubWindow* s = area_->activeSubWindow()) s->close();
    });
}

QAction* Main::item(const QString& caption) const {
    for (QAction* m : menuBar()->actions())
        if (m->menu())
            for (QAction* a : m->menu()->actions())
                if (a->text() == caption) return a;
    return nullptr;
}

void Main::open() {
    errors().setProcedure("Main");
    st().request = Request::None;
    st().response = Response::None;
    // BANKE stays open for the frame's life, so it exists from the first start.
    st().BAN.open();
    opened_ = true;
    setArea(area_);
    // First start: room for the wide lists; a saved placement wins.
    resize(1100, 760);
    if (const QScreen* sc = screen()) resize(size().boundedTo(sc->availableGeometry().size()));
    restorePlacement(this, "Main", true);
    nav_->setKeys(this);
}

void Main::printerSetup() {
    if (!printer_) printer_ = std::make_unique<QPrinter>();
#ifdef _WIN32
    // Windows' own print dialog, which Qt shows only modally, over the frame.
    QPrintDialog dlg(printer_.get(), this);
    dlg.setWindowTitle("Setovanje printera");
    dlg.exec();
#else
    // Window-modal, so the other windows keep running while it is open.
    auto* dlg = new QPrintDialog(printer_.get(), this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle("Setovanje printera");
    dlg->open();
#endif
}

void Main::endSession() {
    if (closed_ || isEnding()) return;
    setEnding(true);
    closeWhenUnwound(200);
}

void Main::closeWhenUnwound(int triesLeft) {
    // A message box or dialog waits in an event loop of its own, and the
    // code that opened it runs on when it returns: close it, and close the
    // windows only from the program's own loop.
    const bool waiting = QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > 1;
    if (waiting && triesLeft > 0) {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
        QTimer::singleShot(10, this, [this, triesLeft] { closeWhenUnwound(triesLeft - 1); });
        return;
    }
    close();
    // Nothing can keep the program open now; should a window still refuse,
    // the program ends all the same, with the placements saved so far.
    if (!closed_) QCoreApplication::quit();
}

void Main::closeEvent(QCloseEvent* e) {
    if (closed_) {
        e->accept();
        return;
    }
    // Every window closes as if its own close button were pressed (forms may
    // ask about unsaved changes; one that stays keeps the program running).
    auto windows = KitWindow::openWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        KitWindow* w = *it;
        auto open = KitWindow::openWindows();
        if (std::find(open.begin(), open.end(), w) == open.end()) continue;
        if (w->opener()) continue; // its opener closes it first
        w->frameWidget()->close();
    }
    if (!KitWindow::openWindows().empty()) {
        e->ignore();
        return;
    }
    closed_ = true;
    if (opened_) st().BAN.close();
    savePlacement(this, "Main", true);
    errors().setProcedure("");
    e->accept();
}

} // namespace tolvera::kit
