// Every window of the menu, and every window its buttons open (forms,
// rapid entry, queries, processing lists, printouts and their previews),
// opens inside the frame of a 1366x768 laptop: the window within the
// frame's inner area, every control of it in sight (or brought into sight
// by its scroll area); and every button of them has its Alt letter.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include <QRegularExpression>

#include <algorithm>
#include <set>

#include "books/windows/procedures.h"
#include "dictionary/selection.h"
#include "ebooks/windows/procedures.h"
#include "masterdata/windows/procedures.h"
#include "processing/windows/procedures.h"
#include "shell/windows/browse.h"
#include "shell/windows/message_list.h"
#include "shell/windows/mnemonics.h"
#include "shell/windows/window_fixture.h"
#include "vat/windows/procedures.h"

namespace tolvera::test {
namespace {

Date d(int day, int month, int year) { return *Date::fromYmd(year, month, day); }

// The frame maximized on a 1366x768 screen, less the title bar and the
// system's task bar; and the frame at its first-start width there.
const QSize kLaptop(1366, 698), kFirstStart(1100, 698);

class ScreenFit : public WindowTest, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override {
        registerMasterdataWindows();
        registerBooksWindows();
        registerEbooksWindows();
        registerVatWindows();
        registerProcessingWindows();
        WindowTest::SetUp();
        G1.reset();
        seed();
        frame->resize(GetParam());
        settle();
    }
    void TearDown() override {
        if (station) station->closeAll();
        WindowTest::TearDown();
        G1.reset();
    }

    // A company with a month of each book, its tax office and the person
    // responsible, so the runs have something to show.
    void seed() {
        Station& s = data();
        for (FileInstance* f : std::initializer_list<FileInstance*>{&s.KI, &s.KU, &s.PPO, &s.KON2, &s.REG2}) f->open();
        s.PPO.clear();
        s.PPO.U1_PRE = 1;
        s.PPO.U1_NPR = "Alfa d.o.o. Sarajevo";
        ASSERT_TRUE(s.PPO.insert());
        s.KON2.clear();
        s.KON2.KON_PRE = 1;
        s.KON2.KON_ODG = "Amra Hodzic";
        ASSERT_TRUE(s.KON2.insert());
        s.REG2.clear();
        s.REG2.REG_BRJ = 7;
        s.REG2.REG_MST = "71000 Sarajevo";
        ASSERT_TRUE(s.REG2.insert());
        s.KI.clear();
        s.KI.KI_PRE = 1;
        s.KI.KI_RED = 1;
        s.KI.KI_DAD = d(5, 3, 2012);
        s.KI.KI_OSN = *Decimal::parsePlain("100.00");
        ASSERT_TRUE(s.KI.insert());
        s.KU.clear();
        s.KU.KU_PRE = 1;
        s.KU.KU_RED = 1;
        s.KU.KU_DAD = s.KU.KU_DAO = s.KU.KU_DAP = d(6, 3, 2012);
        s.KU.KU_VRS = 1;
        s.KU.KU_INP = *Decimal::parsePlain("50.00");
        ASSERT_TRUE(s.KU.insert());
        s.closeAll();
        G1.W1_PRE = 1;
        G1.W1_DATOD = d(1, 3, 2012);
        G1.W1_DATDO = d(31, 3, 2012);
    }

    // Events until no window opens or ends for a while (runs on workers
    // included).
    static void quiet() {
        std::size_t last = 0;
        int still = 0;
        for (int i = 0; i < 400 && still < 8; ++i) {
            QTest::qWait(10);
            settle();
            const std::size_t n = kit::KitWindow::openWindows().size();
            still = n == last ? still + 1 : 0;
            last = n;
        }
    }

    // What of `w` is out of the frame's sight.
    std::vector<std::string> misfits(kit::KitWindow* w) {
        std::vector<std::string> out;
        QWidget* vp = frame->mdiArea()->viewport();
        const QRect room = vp->rect();
        QWidget* f = w->frameWidget();
        const QRect outer(f->mapTo(vp, QPoint(0, 0)), f->size());
        if (!room.contains(outer))
            out.push_back("the window " + std::to_string(outer.width()) + "x" + std::to_string(outer.height()) +
                          " in a room of " + std::to_string(room.width()) + "x" + std::to_string(room.height()));
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w)) continue;
            const auto* label = qobject_cast<QLabel*>(c);
            const bool control = ((c->focusPolicy() & Qt::TabFocus) && !qobject_cast<QAbstractScrollArea*>(c)) ||
                                 qobject_cast<QAbstractButton*>(c) || qobject_cast<QTabBar*>(c) ||
                                 qobject_cast<QMenuBar*>(c) || (label && !label->text().isEmpty());
            if (!control) continue;
            // A long form scrolls: a control comes into sight when the
            // cursor goes into it, a prompt when scrolled to.
            for (QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
                if (auto* sa = qobject_cast<QScrollArea*>(p)) {
                    if ((c->focusPolicy() & Qt::TabFocus) && c->isEnabled()) {
                        c->setFocus(Qt::TabFocusReason);
                    } else {
                        const QRect r(c->mapTo(sa->widget(), QPoint(0, 0)), c->size());
                        sa->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 4, r.height() / 2 + 4);
                    }
                    settle();
                }
            const QRect mine = c->rect();
            const QRect seen = c->visibleRegion().boundingRect();
            const QRect there(c->mapTo(vp, QPoint(0, 0)), c->size());
            // A tab bar or menu bar shows whole; a list may show part of itself.
            const bool part = qobject_cast<QAbstractScrollArea*>(c) != nullptr;
            if (mine.isEmpty() || seen.isEmpty() || (!part && seen != mine) || !room.contains(there.topLeft()) ||
                (!part && !room.contains(there))) {
                QString name = c->objectName();
                if (auto* b = qobject_cast<QAbstractButton*>(c)) name += " \"" + b->text() + "\"";
                if (label) name += " \"" + label->text() + "\"";
                out.push_back(std::string(c->metaObject()->className()) + " " + name.toStdString() + " at " +
                              std::to_string(there.x()) + "," + std::to_string(there.y()) + " " +
                              std::to_string(there.width()) + "x" + std::to_string(there.height()));
            }
        }
        return out;
    }

    // The buttons of `w` without an Alt letter, and the letters the kit gave
    // that another control of the window also has.
    static std::vector<std::string> letterless(kit::KitWindow* w) {
        std::vector<std::string> out;
        auto letterOf = [](const QString& t) { return QKeySequence::mnemonic(t); };
        std::vector<QKeySequence> all;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (auto* b = qobject_cast<QAbstractButton*>(c)) all.push_back(letterOf(b->text()));
            else if (auto* l = qobject_cast<QLabel*>(c); l && l->buddy()) all.push_back(letterOf(l->text()));
            else if (auto* t = qobject_cast<QTabBar*>(c))
                for (int i = 0; i < t->count(); ++i) all.push_back(letterOf(t->tabText(i)));
        }
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            const QString declared = kit::declaredCaption(b);
            if (!b->isVisibleTo(w) || !declared.contains(QRegularExpression("[A-Za-z]"))) continue;
            const QKeySequence k = letterOf(b->text());
            if (k.isEmpty()) out.push_back("\"" + declared.toStdString() + "\" has no Alt letter");
            else if (declared != b->text() && std::count(all.begin(), all.end(), k) > 1)
                out.push_back("\"" + b->text().toStdString() + "\" shares its letter");
        }
        return out;
    }

    // Checks `w`, then every window each of its buttons opens, depth first.
    void walk(kit::KitWindow* w, const std::string& path, int depth) {
        quiet();
        if (ended(w)) return;
        seen_.insert(w->procedure());
        for (const std::string& m : misfits(w)) ADD_FAILURE() << path << ": " << m;
        for (const std::string& m : letterless(w)) ADD_FAILURE() << path << ": " << m;
        if (depth >= 4) return;
        QList<QPushButton*> buttons = w->findChildren<QPushButton*>();
        for (QPushButton* b : buttons) {
            if (ended(w) || !b->isVisibleTo(w) || !b->isEnabled()) continue;
            const QString t = kit::declaredCaption(b).remove('&').trimmed();
            // Buttons that end the window, change or remove the record, open
            // a list by a code, or leave the program.
            static const QStringList skip = {"Izlaz", "Zatvori", "Brisanje", "Izbor", "Select", "...", "Posjeti web stranicu"};
            if (skip.contains(t) || t.isEmpty() || (t == "Dalje" && w->procedure() == "TolveraExport")) continue;
            const auto before = kit::KitWindow::openWindows();
            b->click();
            quiet();
            for (kit::KitWindow* n : kit::KitWindow::openWindows())
                if (std::find(before.begin(), before.end(), n) == before.end() && !ended(n)) {
                    walk(n, path + " > " + t.toStdString() + " " + n->procedure(), depth + 1);
                    if (!ended(n)) n->finish(Response::Cancelled);
                    quiet();
                }
            if (ended(w)) return;
        }
    }

    void walkMenu() {
        for (QAction* m : frame->menuBar()->actions()) {
            if (!m->menu()) continue;
            for (QAction* a : m->menu()->actions()) {
                const QString proc = a->objectName();
                if (a->isSeparator() || !a->isEnabled() || proc == "printer" || proc == "exit") continue;
                const auto before = kit::KitWindow::openWindows();
                a->trigger();
                quiet();
                for (kit::KitWindow* n : kit::KitWindow::openWindows())
                    if (std::find(before.begin(), before.end(), n) == before.end()) {
                        walk(n, proc.toStdString(), 0);
                        if (!ended(n)) n->finish(Response::Cancelled);
                        quiet();
                    }
                for (kit::KitWindow* n : kit::KitWindow::openWindows()) n->finish(Response::Cancelled);
                quiet();
            }
        }
    }

    std::set<std::string> seen_;
};

TEST_P(ScreenFit, EveryWindowFitsTheFrameAndEveryButtonHasItsLetter) {
    walkMenu();
    // The list of an e-book run's messages, long ones among them.
    std::vector<std::string> messages(300, "Upozorenje u redu 2 (Redni broj KIF-a 1), polje 10 \"\": identifikacioni broj "
                                           "kupca nije naveden: tačno samo za partnera koji ga nema");
    auto* list = new kit::MessageList(kit::newThread(), "Poruke E-KIF-a", messages);
    list->open();
    walk(list, "MessageList", 0);
    for (kit::KitWindow* n : kit::KitWindow::openWindows()) n->finish(Response::Cancelled);
    quiet();
    // The walk reached the windows of every subsystem and their printouts.
    for (const char* w : {"BrowseDRZAVE", "UpdatePKOMIT", "UpdatePPODAC", "BrowseKIFPED", "UpdateKIFPED", "UpdateKUFPED",
                          "UnosKIFPED", "UnosKUFPED", "UpitKUFPED", "ObradaKUFPED", "ObradaKIFPED", "ReportPreview",
                          "Pdvprijava", "BrowsePDVPRV", "UpdatePDVPRV", "TolveraExport", "Autor", "MessageList"})
        EXPECT_TRUE(seen_.count(w)) << w;
}

INSTANTIATE_TEST_SUITE_P(Frames, ScreenFit, ::testing::Values(kLaptop, kFirstStart), [](const auto& info) {
    return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
});

} // namespace
} // namespace tolvera::test
