/*
 * Makes Alt+letter work inside a kit window and gives letters to push buttons that have none. One
 * filter on the application first claims the key from the shortcuts, then acts on the key press
 * that follows. Both steps search the window afresh for controls with the letter, so captions and
 * states may change at any time. A single match is focused and, if it is a button, pressed; among
 * several the cursor moves from one to the next. Since a window's letters win over the menu's, new
 * ones avoid the menu's letters where they can.
 */
#include "shell/windows/mnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>
#include <vector>

#include "shell/windows/kit.h"

namespace tolvera::kit {

namespace {

// `owner` carries the letter and `focus` takes the cursor. They differ for a label and its buddy,
// and for a group box, whose `focus` is null when nothing in it can take the cursor.
struct Target {
    QWidget* owner;
    int tab = -1;            // a tab of a tab bar
    QWidget* focus = nullptr; // where the cursor goes
};

// The control of a group that takes the cursor: its chosen radio button,
// else the first that takes focus.
QWidget* groupFocus(QGroupBox* g) {
    QWidget* first = nullptr;
    for (QWidget* c : g->findChildren<QWidget*>()) {
        if (!c->isVisible() || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus)) continue;
        // A chosen radio button wins even when another control comes before it, so the cursor
        // lands on the group's present choice.
        if (auto* r = qobject_cast<QRadioButton*>(c); r && r->isChecked()) return r;
        if (!first) first = c;
    }
    return first;
}

std::vector<Target> targets(QWidget* window, const QKeySequence& key) {
    std::vector<Target> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Controls on a tab page that is not showing count as not visible, so the same letter may
        // be used on different pages.
        if (!w->isVisible() || !w->isEnabled()) continue;
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabEnabled(i) && bar->isTabVisible(i) && QKeySequence::mnemonic(bar->tabText(i)) == key)
                    out.push_back({bar, i, bar});
            continue;
        }
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // A label's letter counts only when it has a buddy that is visible and enabled;
            // without one there is nowhere for the cursor to go.
            QWidget* b = l->buddy();
            if (b && b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(l->text()) == key) out.push_back({l, -1, b});
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (QKeySequence::mnemonic(b->text()) == key) out.push_back({b, -1, b});
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (QKeySequence::mnemonic(g->title()) == key) out.push_back({g, -1, groupFocus(g)});
        }
    }
    return out;
}

// The controls in the order Tab walks them.
std::vector<QWidget*> focusChain(QWidget* window) {
    std::vector<QWidget*> chain;
    // The chain is a ring through the whole top-level window, other MDI windows included. The walk
    // ends on coming back to `window`, and only its own descendants are kept.
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (window->isAncestorOf(w)) chain.push_back(w);
    return chain;
}

KitWindow* kitWindowOf(QObject* o) {
    for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget())
        if (auto* k = qobject_cast<KitWindow*>(w)) return k;
    return nullptr;
}

class MnemonicFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Alt must be the only modifier, apart from the keypad flag. Ctrl+Alt is left alone, which
        // is how AltGr characters arrive on Windows.
        if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier || k->key() == Qt::Key_Alt) return false;
        KitWindow* w = kitWindowOf(o);
        // A window blocked by its form or list is disabled, so its letters are dead until that one
        // returns. Receivers outside any kit window are passed over too.
        if (!w || !w->isEnabled()) return false;
        const QKeySequence key(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(k->key())));
        if (e->type() == QEvent::ShortcutOverride) {
            // Taken from the shortcuts (the menu's among them): it comes
            // back as a key press, handled below.
            if (!hasMnemonic(w, key)) return false;
            e->accept();
            return true;
        }
        // The key stops here even when the match could only move the cursor, so no control gets it
        // as typing.
        if (runMnemonic(w, key)) return true;
        // An Alt+letter that no control answers types nothing into an entry
        // (Qt would insert the letter): it beeps, as on Windows.
        if (!k->text().isEmpty() && (qobject_cast<QLineEdit*>(o) || qobject_cast<QPlainTextEdit*>(o) ||
                                     qobject_cast<QTextEdit*>(o))) {
            QApplication::beep();
            return true;
        }
        return false;
    }
};

// The letter `text` underlines (upper case), or 0.
QChar underlined(const QString& text) {
    // "&&" stands for a plain ampersand and is skipped as a pair: "R&&D &list" gives L. An
    // ampersand at the very end has no letter after it and is not looked at.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

// The letters of the top-level menus of the frame around `window`.
QSet<QChar> menuLetters(QWidget* window) {
    // Stays empty when the window is top-level with no frame around it; then no letter is held
    // back for menus.
    QSet<QChar> out;
    for (QWidget* w = window; w; w = w->parentWidget())
        if (auto* main = qobject_cast<QMainWindow*>(w)) {
            for (QAction* a : main->menuBar()->actions())
                if (QChar c = underlined(a->text()); !c.isNull()) out.insert(c);
        }
    return out;
}

} // namespace

void giveButtonsLetters(QWidget* window) {
    QSet<QChar> used;
    QList<QPushButton*> bare;
    // All letters in use are gathered before any is given out, so declared ones keep their place.
    // Hidden and disabled controls count here, unlike in targets(), because they may be shown or
    // enabled later.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                if (QChar c = underlined(bar->tabText(i)); !c.isNull()) used.insert(c);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            if (QChar c = underlined(l->text()); !c.isNull() && l->buddy()) used.insert(c);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (QChar c = underlined(b->text()); !c.isNull()) used.insert(c);
            else if (auto* p = qobject_cast<QPushButton*>(b); p && !p->text().contains('&')) bare.push_back(p);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (QChar c = underlined(g->title()); !c.isNull()) used.insert(c);
        }
    }
    const QSet<QChar> menus = menuLetters(window);
    for (QPushButton* b : bare) {
        const QString text = b->text();
        // Plain letters only, which every keyboard has.
        auto plain = [](QChar c) { return c.toLatin1() && c.isLetter(); };
        // Letters that begin a word are tried first, then the others from left to right. In
        // "Štampa" the Š lies outside Latin-1 and no other letter begins a word, so the order is
        // t, a, m, p, a.
        std::vector<qsizetype> order;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (plain(text[i]) && (i == 0 || !text[i - 1].isLetter())) order.push_back(i);
        for (qsizetype i = 0; i < text.size(); ++i)
            if (plain(text[i]) && std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
        qsizetype chosen = -1;
        // The first round keeps off the menu's letters; the second allows them when nothing else
        // is free, and that menu's Alt+letter then goes to the button while the window has the
        // cursor.
        for (bool menusToo : {false, true}) {
            for (qsizetype i : order) {
                const QChar c = text[i].toUpper();
                if (used.contains(c) || (!menusToo && menus.contains(c))) continue;
                chosen = i;
                break;
            }
            if (chosen >= 0) break;
        }
        // Every usable letter is taken: the button stays without one, and its caption unchanged.
        if (chosen < 0) continue;
        // Taken at once, so the next button gets another: with no menu letters in the way,
        // "Zatvori" takes Z and a following "Zadrži" becomes "Z&adrži".
        used.insert(text[chosen].toUpper());
        b->setProperty("declaredCaption", text);
        b->setText(QString(text).insert(chosen, '&'));
    }
}

QString declaredCaption(const QAbstractButton* button) {
    const QVariant v = button->property("declaredCaption");
    // Without the property the text comes back as it stands, including any ampersand it was
    // declared with.
    return v.isValid() ? v.toString() : button->text();
}

void installWindowMnemonics() {
    static bool done = false;
    // Before the application object exists nothing is installed and `done` stays false, so a later
    // call can still do it.
    if (done || !qApp) return;
    qApp->installEventFilter(new MnemonicFilter(qApp));
    done = true;
}

bool hasMnemonic(QWidget* window, const QKeySequence& key) { return !targets(window, key).empty(); }

bool runMnemonic(QWidget* window, const QKeySequence& key) {
    std::vector<Target> t = targets(window, key);
    if (t.empty()) return false;
    // Several controls with the letter: each press goes on to the next one
    // after the cursor, and none is pressed.
    const std::vector<QWidget*> chain = focusChain(window);
    auto at = [&](QWidget* w) {
        auto it = std::find(chain.begin(), chain.end(), w);
        // A control outside the chain, or none at all, gets the chain's length. Such targets sort
        // last, and a cursor elsewhere starts the round at the first target.
        return it == chain.end() ? chain.size() : static_cast<std::size_t>(it - chain.begin());
    };
    std::stable_sort(t.begin(), t.end(), [&](const Target& a, const Target& b) { return at(a.focus) < at(b.focus); });
    const bool only = t.size() == 1;
    Target chosen = t.front();
    if (!only) {
        const std::size_t here = at(QApplication::focusWidget());
        // With targets at 2, 5 and 9 and the cursor at 5, this picks 9. From 9 none lies further
        // on, so `chosen` stays the front one, 2.
        for (const Target& c : t)
            if (here < chain.size() && at(c.focus) > here) {
                chosen = c;
                break;
            }
    }
    // A tab is switched to even when it is one of several matches, since this comes before the
    // test for a single one.
    if (chosen.tab >= 0) {
        auto* bar = static_cast<QTabBar*>(chosen.owner);
        bar->setCurrentIndex(chosen.tab);
        // The cursor was on the page that went out of sight: into the new one.
        QWidget* f = QApplication::focusWidget();
        // A cursor that is still visible, on the tab bar or outside the pages, stays where it is.
        if (auto* tabs = qobject_cast<QTabWidget*>(bar->parentWidget()); tabs && (!f || !f->isVisible()))
            focusFirst(tabs->currentWidget());
        return true;
    }
    // The cursor moves before the click below, so an entry that reacts to being left has done so
    // before the button acts.
    if (chosen.focus && (chosen.focus->focusPolicy() & Qt::TabFocus)) chosen.focus->setFocus(Qt::ShortcutFocusReason);
    if (only) {
        auto* button = qobject_cast<QAbstractButton*>(chosen.owner);
        if (!button) button = qobject_cast<QAbstractButton*>(chosen.focus);
        // A label's letter presses its buddy if that is a button. A group's letter only moves the
        // cursor, though its `focus` may be a radio button, so the choice is not changed by it.
        if (button && !qobject_cast<QGroupBox*>(chosen.owner)) button->click();
    }
    return true;
}

} // namespace tolvera::kit
