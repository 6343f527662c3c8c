#pragma once
// A field of a record as the user interface shows and reads it, by its
// display picture. Texts are Windows-1250 in the record and UTF-8 here.
#include <QString>

#include <string>
#include <string_view>

#include "base/pictures.h"
#include "dictionary/layout.h"

namespace tolvera::kit {

// The picture a field gets when its declaration names none.
std::string defaultPicture(const FieldDesc& f);

// A list cell: the value in its picture (amounts 1,234.56, texts cut to the
// picture's width).
QString cellText(const void* rec, const FieldDesc& f, const Picture& pic);
// An entry's text: the whole value, numbers without padding.
QString entryText(const void* rec, const FieldDesc& f, const Picture& pic);
// A field as messages name it: its prompt without the "&" of its letter and
// without the closing colon ("&Šifra:" -> "Šifra").
std::string promptName(std::string_view prompt);
// A message about what was entered into a field, naming the field.
std::string fieldMessage(std::string_view prompt, const std::string& text);

// Reads an entry's text into the field. A text longer than the field is
// cut to the field, as the record layouts do; anything else that doesn't
// fit is refused with a Bosnian message in `error` and nothing is stored.
bool readEntry(void* rec, const FieldDesc& f, const Picture& pic, const QString& text, std::string* error);

} // namespace tolvera::kit
