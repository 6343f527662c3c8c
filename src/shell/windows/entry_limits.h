#pragma once
// What the user may type, refused as it is typed rather than on saving: an
// entry takes only what its picture reads (a code entry no letters), up to
// its limit; a multi-line box stops at its limit, a line break counting as
// one character.
#include "base/pictures.h"

class QLineEdit;
class QPlainTextEdit;
class QString;

namespace tolvera::kit {

void limitEntry(QLineEdit* entry, const Picture& picture, int chars);
void limitText(QPlainTextEdit* box, int chars);
// Puts a text into a limited box whole, also one longer than its limit
// (stored so): the box then lets it shrink but never grow.
void showWhole(QPlainTextEdit* box, const QString& text);

} // namespace tolvera::kit
