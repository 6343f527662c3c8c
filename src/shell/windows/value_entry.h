#pragma once
// Entries of a plain window that edit a value rather than a record's field
// (a selection variable, a window's own number): typed in a picture, read
// back with a message naming the entry when the text is not a value.
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

#include "base/date.h"
#include "base/pictures.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace tolvera::kit {

class ValueEntry {
public:
    // `prompt` names the entry in messages ("&Preduzeća:").
    ValueEntry(QWidget* parent, std::string picture, std::string prompt, const std::string& tip = {});

    QLineEdit* widget() const { return entry_; }
    const Picture& picture() const { return picture_; }
    void setDate(Date d);
    void setNumber(std::int64_t v);
    // The value typed; nullopt after a message, with the cursor in the entry.
    std::optional<Date> date() const;
    std::optional<std::int64_t> number() const;

private:
    void refuse(const std::string& error) const;

    QLineEdit* entry_;
    Picture picture_;
    std::string prompt_;
};

// The prompt of an entry; its "&" letter puts the cursor into `buddy`.
QLabel* promptFor(const char* text, QWidget* buddy, QWidget* parent);

} // namespace tolvera::kit
