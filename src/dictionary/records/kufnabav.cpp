/*
 * Describes a work file of text lines, with one field, a fixed file name and no key.
 */
#include "dictionary/records/kufnabav.h"

namespace tolvera {

const Layout& KUFNABAV::layout() {
    static const Layout l = LayoutBuilder<KUFNABAV>("KUFNABAV", "KUFN", StorageKind::Text)
        .fileName("Kufnabav.txt")
        .field(&KUFNABAV::KFN_UKSL, "KFN_UKSL")
        .build();
    return l;
}

} // namespace tolvera
