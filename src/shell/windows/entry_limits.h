#pragma once
// What the user may type, refused as it is typed rather than on saving: an
// entry takes only what its picture reads (a code entry no letters), up to
// its limit; a multi-line box stops at its limit, a line break counting as
// one character.
#include "base/pictures.h"

class QLineEdit;
class QPlainTextEdit;

namespace tolvera::kit {

void limitEntry(QLineEdit* entry, const Picture& picture, int chars);
void limitText(QPlainTextEdit* box, int chars);

} // namespace tolvera::kit
