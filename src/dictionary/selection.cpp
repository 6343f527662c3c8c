/*
 * Defines the one shared selection set and restores its starting values. Each value is stored by
 * itself, so another thread reading during a reset can see old and new values mixed.
 */
#include "dictionary/selection.h"

namespace tolvera {

SelectionVariables G1;

void SelectionVariables::reset() {
    W1_PRE = 0;
    W1_DATOD = Date{};
    W1_DATDO = Date{};
    W1_BRSTR = 1;
    W1_ODBRI = 1;
    W1_BRC = 0;
    W1_DAT = Date{};
    W1_DAP = Date{};
}

} // namespace tolvera
