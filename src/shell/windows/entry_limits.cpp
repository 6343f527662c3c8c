#include "shell/windows/entry_limits.h"

#include <QLineEdit>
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

void limitEntry(QLineEdit* entry, const Picture& picture, int chars) {
    entry->setMaxLength(chars);
    if (picture.kind() != Picture::Kind::Text) entry->setValidator(new PictureValidator(picture, entry));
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
