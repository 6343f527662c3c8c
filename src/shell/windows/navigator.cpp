/*
 * Takes Enter and the arrow presses away from the watched controls and sends Tab, Shift+Tab or a
 * line break instead. setKeys() puts the event filter on the controls whose kind is known;
 * eventFilter() then asks captured() whether a plain key is taken for that kind. After most moves
 * passOver() sends further Tabs while the focus lies on a marked control. The keys sent run
 * through the same filter, so sending_ lets them by, and nothing is captured before setKeys() has
 * run.
 */
#include "shell/windows/navigator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QTextBrowser>

namespace tolvera::kit {

KeyboardNavigator::KeyboardNavigator(QObject* parent) : QObject(parent) {}

KeyboardNavigator::Kind KeyboardNavigator::kindOf(const QWidget* w) {
    if (!w) return Kind::Other;
    // Keys typed into a compound control arrive at its inner line edit.
    if (qobject_cast<const QLineEdit*>(w)) {
        const QWidget* p = w->parentWidget();
        if (qobject_cast<const QAbstractSpinBox*>(p)) return Kind::Spin;
        if (qobject_cast<const QComboBox*>(p)) return Kind::Combo;
        return Kind::Entry;
    }
    if (qobject_cast<const QAbstractSpinBox*>(w)) return Kind::Spin;
    // A combo box with a fixed list counts as a list: Up and Down stay with it to change the
    // choice, Left and Right move on.
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable() ? Kind::Combo : Kind::List;
    // Check boxes and radio buttons are abstract buttons too, so they must be tested before the
    // general button.
    if (qobject_cast<const QCheckBox*>(w)) return Kind::Check;
    if (qobject_cast<const QRadioButton*>(w)) return Kind::Radio;
    if (qobject_cast<const QAbstractButton*>(w)) return Kind::Button;
    if (qobject_cast<const QPlainTextEdit*>(w)) return Kind::MultiLine;
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->acceptRichText() ? Kind::RichText : Kind::MultiLine;
    if (qobject_cast<const QAbstractItemView*>(w)) return Kind::List;
    return Kind::Other;
}

bool KeyboardNavigator::navigates(const QWidget* w) {
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return p->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->isReadOnly();
    return false;
}

// A key refused here keeps its normal effect in the control: Up and Down step a spin box, the
// arrows move within a radio group, and Enter on a button reaches the button.
bool KeyboardNavigator::captured(Kind kind, const QWidget* w, int key) const {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool upDown = key == Qt::Key_Up || key == Qt::Key_Down;
    const bool leftRight = key == Qt::Key_Left || key == Qt::Key_Right;
    switch (kind) {
    case Kind::Entry: return enter || upDown;
    case Kind::Spin: return enter;
    case Kind::Button: return upDown || leftRight;
    case Kind::Check: return enter || upDown || leftRight;
    case Kind::Radio: return enter;
    case Kind::List: return enter || leftRight;
    case Kind::Combo: return enter;
    case Kind::MultiLine: return enter || (upDown && navigates(w));
    case Kind::RichText: return enter;
    case Kind::Other: return false;
    }
    return false;
}

void KeyboardNavigator::setKeys(QWidget* window) {
    auto watch = [this](QWidget* w) {
        // A control already watched is left out, so calling setKeys() again only adds the new
        // ones.
        if (kindOf(w) == Kind::Other || watched_.contains(w)) return;
        w->installEventFilter(this);
        watched_.insert(w);
        // The set holds bare pointers. Without this, a later object at the same address would pass
        // for a watched control.
        connect(w, &QObject::destroyed, this, [this](QObject* o) { watched_.remove(o); });
    };
    watch(window);
    for (QWidget* w : window->findChildren<QWidget*>()) watch(w);
    ready_ = true;
}

bool KeyboardNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (!ready_ || sending_ || event->type() != QEvent::KeyPress || !watched_.contains(watched))
        return QObject::eventFilter(watched, event);
    // Only setKeys() fills watched_, and only with widgets, so the cast holds.
    auto* w = static_cast<QWidget*>(watched);
    auto* k = static_cast<QKeyEvent*>(event);
    // Only the plain keys are captured; Ctrl+Enter, Shift+Tab and the like
    // are other key codes and go on to the window.
    const auto mods = k->modifiers() & ~Qt::KeypadModifier;
    // The keypad's Enter carries KeypadModifier; with that masked out it counts as a plain key.
    if (mods != Qt::NoModifier) return false;
    const Kind kind = kindOf(w);
    const int key = k->key();
    if (!captured(kind, w, key)) return false;

    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        sendTab(w, false);
        passOver(w, false);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        sendTab(w, true);
        passOver(w, true);
        break;
    default: // Enter
        // Must be asked before the line break: a read-only box has no use for one, so Enter leaves
        // it.
        if (kind == Kind::MultiLine && navigates(w)) {
            sendTab(w, true);
        } else if (kind == Kind::MultiLine || kind == Kind::RichText) {
            sendLineBreak(w);
        } else {
            sendTab(w, true);
            passOver(w, true);
        }
        break;
    }
    return true;
}

// A control marked "navigatorSkips" (the "..." of a looked-up code) is
// reached by Tab alone: Enter and the arrows go from field to field.
void KeyboardNavigator::passOver(QWidget* from, bool forward) {
    QWidget* top = from->window();
    // The bound ends the walk when marked controls lead only to one another; coming back to the
    // starting control ends it too.
    for (int i = 0; i < 8; ++i) {
        QWidget* now = top->focusWidget();
        if (!now || now == from || !now->property("navigatorSkips").toBool()) return;
        sendTab(now, forward);
    }
}

// sendEvent() delivers before it returns, so the flag covers just these two events.
void KeyboardNavigator::sendTab(QWidget* w, bool forward) {
    sending_ = true;
    QKeyEvent press(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                    forward ? Qt::NoModifier : Qt::ShiftModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                      forward ? Qt::NoModifier : Qt::ShiftModifier);
    QApplication::sendEvent(w, &release);
    sending_ = false;
}

// The line break Enter would have given had it not been captured.
void KeyboardNavigator::sendLineBreak(QWidget* w) {
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        if (!p->isReadOnly()) p->textCursor().insertText(QStringLiteral("\n"));
        return;
    }
    if (auto* t = qobject_cast<QTextEdit*>(w)) {
        if (!t->isReadOnly()) t->textCursor().insertText(QStringLiteral("\n"));
    }
}

} // namespace tolvera::kit
