#include "shell/windows/entry_limits.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStatusTipEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QValidator>

#include <algorithm>

namespace tolvera::kit {

namespace {
// Every keystroke, paste or drop that would leave the entry with something
// its picture can't read is refused whole. What it can read is accepted, so
// a value the picture reads but refuses (an impossible date, a number out
// of range) is told when the entry is accepted, with the field's name.
class PictureValidator : public QValidator {
public:
    PictureValidator(Picture p, QObject* parent) : QValidator(parent), picture_(std::move(p)) {}
    State validate(QString& input, int&) const override {
        return picture_.mayType(input.toStdString()) ? Acceptable : Invalid;
    }

private:
    Picture picture_;
};
} // namespace

namespace {
// The prompt of an entry, without its letter mark and colon; empty for one
// without a prompt (a locator).
QString promptOf(QLineEdit* entry) {
    for (QLabel* l : entry->window()->findChildren<QLabel*>())
        if (l->buddy() == entry) {
            QString t = l->text().remove('&').trimmed();
            if (t.endsWith(':')) t.chop(1);
            return t;
        }
    return {};
}

// A refused keystroke is told, not just dropped: a beep, and in the frame's
// status line the field and what it takes, so that "1000" typed into a
// field of three digits is not taken for the 100 that stays.
void tellRefused(QLineEdit* entry, const Picture& picture, int chars) {
    const QString field = promptOf(entry);
    QString text = field.isEmpty() ? QString() : field + ": ";
    if (picture.kind() == Picture::Kind::Number) {
        text += QString::fromUtf8("najviše cifara: %1").arg(picture.integerDigits(false));
        if (picture.places() > 0) text += QString::fromUtf8(", decimala: %1").arg(picture.places());
    } else if (picture.kind() == Picture::Kind::Text) {
        text += QString::fromUtf8("najviše znakova: %1").arg(chars);
    } else if (picture.kind() == Picture::Kind::Date) {
        text += QString::fromUtf8("samo datum (dd.mm.gggg)");
    } else {
        text += QString::fromUtf8("samo cifre u obliku polja");
    }
    text += QString::fromUtf8("; otkucani znak nije uzet.");
    QApplication::beep();
    QStatusTipEvent tip(text);
    QApplication::sendEvent(entry, &tip);
    entry->setProperty("toldRefused", true);
}

// The next keystroke taken, or the cursor leaving, takes the word back.
void untell(QLineEdit* entry) {
    if (!entry->property("toldRefused").toBool()) return;
    entry->setProperty("toldRefused", false);
    QStatusTipEvent tip{QString()};
    QApplication::sendEvent(entry, &tip);
}
} // namespace

void limitEntry(QLineEdit* entry, const Picture& picture, int chars) {
    entry->setMaxLength(chars);
    if (picture.kind() != Picture::Kind::Text) entry->setValidator(new PictureValidator(picture, entry));
    QObject::connect(entry, &QLineEdit::inputRejected, entry, [entry, picture, chars] { tellRefused(entry, picture, chars); });
    QObject::connect(entry, &QLineEdit::textEdited, entry, [entry] { untell(entry); });
    QObject::connect(entry, &QLineEdit::editingFinished, entry, [entry] { untell(entry); });
}

namespace {
const char* const kTextLimit = "textLimit"; // the box's limit
const char* const kTextRoom = "textRoom";   // what it takes now: the limit, or a longer text shown
const char* const kShowing = "textShowing"; // a text being put in whole
} // namespace

void limitText(QPlainTextEdit* box, int chars) {
    // Whatever came in (typed, pasted, a line break from the navigator)
    // loses what goes over the limit, from the end of what came in. The
    // document counts a line break as one character, as the limit does.
    box->setProperty(kTextLimit, chars);
    box->setProperty(kTextRoom, chars);
    QTextDocument* doc = box->document();
    QObject::connect(doc, &QTextDocument::contentsChange, box, [box, doc](int pos, int, int added) {
        if (box->property(kShowing).toBool()) return;
        const int length = doc->characterCount() - 1; // the document's final paragraph end is no character
        // A longer text shown whole never grows, and back within the limit it stays.
        const int room = std::max(box->property(kTextLimit).toInt(), std::min(box->property(kTextRoom).toInt(), length));
        box->setProperty(kTextRoom, room);
        if (added <= 0) return;
        const int over = length - room;
        if (over <= 0) return;
        const int end = std::min(pos + added, length);
        const int from = std::max(std::min(pos, end), end - over);
        if (from >= end) return;
        // One step with what came in, so that undo takes both back.
        QTextCursor c(doc);
        c.joinPreviousEditBlock();
        c.setPosition(from);
        c.setPosition(end, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.endEditBlock();
    });
}

void showWhole(QPlainTextEdit* box, const QString& text) {
    box->setProperty(kTextRoom, std::max(box->property(kTextLimit).toInt(), static_cast<int>(text.size())));
    box->setProperty(kShowing, true);
    box->setPlainText(text);
    box->setProperty(kShowing, false);
}

} // namespace tolvera::kit
