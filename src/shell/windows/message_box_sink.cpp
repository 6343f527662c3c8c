#include "shell/windows/message_box_sink.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <iostream>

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
    box.setStandardButtons(buttons);
    box.setDefaultButton(toQt(m.defaultButton));
    return fromQt(box.exec(), m);
}

} // namespace

Button MessageBoxSink::show(const Message& m) {
    // Ending on the system's word: nobody is there to answer.
    if (isEnding()) {
        std::cerr << "tolvera: " << (m.title.empty() ? std::string() : m.title + ": ") << m.text << "\n";
        return escapeAnswer(m);
    }
    if (!qApp || QThread::currentThread() == qApp->thread()) return showHere(m);
    // A worker's message is shown by the user-interface thread.
    Button result = m.defaultButton;
    QMetaObject::invokeMethod(qApp, [&] { result = showHere(m); }, Qt::BlockingQueuedConnection);
    return result;
}

} // namespace tolvera::kit
