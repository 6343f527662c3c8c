/*
 * Ties a line edit to a picture: the setters put a value in as text, the readers trim and parse
 * what stands there, and a text that does not parse brings a message.
 */
#include "shell/windows/value_entry.h"

#include <QLabel>
#include <QLineEdit>

#include "dictionary/error_manager.h"
#include "shell/windows/entry_limits.h"
#include "shell/windows/field_text.h"
#include "shell/windows/kit.h"

namespace tolvera::kit {

ValueEntry::ValueEntry(QWidget* parent, std::string picture, std::string prompt, const std::string& tip)
    : entry_(new QLineEdit(parent)), picture_(Picture::parse(picture)), prompt_(std::move(prompt)) {
    limitEntry(entry_, picture_, picture_.width());
    if (!tip.empty()) entry_->setToolTip(qs(tip));
    // A picture 2 wide counts as 4 characters, giving room for 5 zeros plus 12 pixels; the equal
    // maximum below keeps a layout from stretching the entry.
    const int chars = std::max(picture_.width(), 4);
    entry_->setMinimumWidth(entry_->fontMetrics().horizontalAdvance(QString(chars + 1, QChar('0'))) + 12);
    entry_->setMaximumWidth(entry_->minimumWidth());
}

void ValueEntry::setDate(Date d) { entry_->setText(qs(picture_.format(d))); }

// Plain digits, not formatted by the picture as a date is.
void ValueEntry::setNumber(std::int64_t v) { entry_->setText(QString::number(v)); }

// Leaves the text as typed, so the user can correct it.
void ValueEntry::refuse(const std::string& error) const {
    errors().notify(fieldMessage(prompt_, error));
    entry_->setFocus();
}

std::optional<Date> ValueEntry::date() const {
    std::string err;
    auto d = picture_.parseDate(entry_->text().trimmed().toStdString(), &err);
    if (!d) refuse(err);
    return d;
}

std::optional<std::int64_t> ValueEntry::number() const {
    std::string err;
    auto v = picture_.parseInteger(entry_->text().trimmed().toStdString(), &err);
    if (!v) refuse(err);
    return v;
}

QLabel* promptFor(const char* text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(qs(text), parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace tolvera::kit
