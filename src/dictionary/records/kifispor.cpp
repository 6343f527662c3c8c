/*
 * Describes a work file of text lines, with one field, a fixed file name and no key.
 */
#include "dictionary/records/kifispor.h"

namespace tolvera {

const Layout& KIFISPOR::layout() {
    static const Layout l = LayoutBuilder<KIFISPOR>("KIFISPOR", "KIFN", StorageKind::Text)
        .fileName("Kifispor.txt")
        .field(&KIFISPOR::KFI_UKSL, "KFI_UKSL")
        .build();
    return l;
}

} // namespace tolvera
