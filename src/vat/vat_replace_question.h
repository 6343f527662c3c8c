#pragma once
// The question put when a company's return is computed again while PDVPRV
// still holds one: the old and the new figures box by box, then whether to
// replace the old return.
#include <string>

#include "dictionary/records/pdvprv.h"

namespace tolvera {

// UTF-8; amounts as the entries show them (1.234,56).
std::string replaceQuestion(const PDVPRV& old, const PDVPRV& fresh);

} // namespace tolvera
