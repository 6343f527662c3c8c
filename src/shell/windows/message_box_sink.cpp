/*
 * Puts a message in front of the user and turns the button pressed back into the message's own
 * kind of answer. While the program is ending, the text goes to stderr and the cautious answer is
 * returned at once. Otherwise the box runs modally on the user-interface thread: directly when the
 * caller is already there, or handed over while a worker waits. The caller goes on only once it
 * has an answer.
 */
#include "shell/windows/message_box_sink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QThread>

#include <iostream>
#include <utility>

#include "shell/windows/kit.h"

namespace tolvera::kit {

namespace {

QMessageBox::StandardButton toQt(Button b) {
    switch (b) {
    case Button::Ok: return QMessageBox::Ok;
    case Button::Yes: return QMessageBox::Yes;
    case Button::No: return QMessageBox::No;
    case Button::Cancel: return QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The answer of a box closed with Escape or the title bar.
Button escapeAnswer(const Message& m) {
    // The first Cancel or No in the message's own order wins, so Yes, No, Cancel gives No. With
    // neither, the last button answers; an empty list gives Ok, the one button showHere() puts up
    // in that case.
    for (Button x : m.buttons)
        if (x == Button::Cancel || x == Button::No) return x;
    return m.buttons.empty() ? Button::Ok : m.buttons.back();
}

Button fromQt(int b, const Message& m) {
    switch (b) {
    case QMessageBox::Ok: return Button::Ok;
    case QMessageBox::Yes: return Button::Yes;
    case QMessageBox::No: return Button::No;
    case QMessageBox::Cancel: return Button::Cancel;
    default: return escapeAnswer(m);
    }
}

// The English buttons' letters still answer where the box's own words
// have other ones: Y for Yes ("Da"), C for Cancel ("Odustani").
class EnglishLetters : public QObject {
public:
    explicit EnglishLetters(QMessageBox* box) : QObject(box), box_(box) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
        for (auto [key, which] : {std::pair{Qt::Key_Y, QMessageBox::Yes}, std::pair{Qt::Key_C, QMessageBox::Cancel}}) {
            // Null when the box lacks that button, so C does nothing in a box with just Yes and
            // No.
            QAbstractButton* b = box_->button(which);
            if (k->key() != key || !b) continue;
            // Unless one of the box's own words has the letter.
            for (QAbstractButton* other : box_->buttons())
                if (QKeySequence::mnemonic(other->text()) == QKeySequence(key)) return false;
            // The click goes through the button itself, so exec() returns the same value as for a
            // mouse click.
            b->animateClick();
            return true;
        }
        return false;
    }

private:
    QMessageBox* box_;
};

Button showHere(const Message& m) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(m.title.empty() ? std::string("Tolvera") : m.title));
    box.setText(QString::fromStdString(m.text));
    switch (m.kind) {
    case MessageKind::Notice: box.setIcon(QMessageBox::Information); break;
    case MessageKind::Question: box.setIcon(QMessageBox::Question); break;
    case MessageKind::Fatal: box.setIcon(QMessageBox::Critical); break;
    }
    QMessageBox::StandardButtons buttons;
    for (Button b : m.buttons) buttons |= toQt(b);
    if (m.buttons.empty()) buttons = QMessageBox::Ok;
    // The buttons have to exist first: setDefaultButton() and the loop over buttons() work on
    // those the box already has.
    box.setStandardButtons(buttons);
    box.setDefaultButton(toQt(m.defaultButton));
    auto* letters = new EnglishLetters(&box);
    // The button with the focus gets the keys before the box does, so the filter sits on both. The
    // box owns the filter and takes it along when it goes out of scope.
    for (QAbstractButton* b : box.buttons()) b->installEventFilter(letters);
    box.installEventFilter(letters);
    return fromQt(box.exec(), m);
}

} // namespace

Button MessageBoxSink::show(const Message& m) {
    // Ending on the system's word: nobody is there to answer.
    if (isEnding()) {
        std::cerr << "tolvera: " << (m.title.empty() ? std::string() : m.title + ": ") << m.text << "\n";
        // The caller goes on as if the user had declined: a Yes/No question gives No, a plain
        // notice Ok.
        return escapeAnswer(m);
    }
    if (!qApp || QThread::currentThread() == qApp->thread()) return showHere(m);
    // A worker's message is shown by the user-interface thread.
    Button result = m.defaultButton;
    // The worker is held until the lambda has run, which keeps `m` and `result` alive for its
    // references. Called from the user-interface thread itself this would wait for ever, hence the
    // thread test above.
    QMetaObject::invokeMethod(qApp, [&] { result = showHere(m); }, Qt::BlockingQueuedConnection);
    return result;
}

} // namespace tolvera::kit
