/*
 * Describes the KOMITS record; its primary key is KOM_SPA alone, which is what limits a partner to
 * one record.
 */
#include "dictionary/records/komits.h"

namespace tolvera {

const Layout& KOMITS::layout() {
    static const Layout l = LayoutBuilder<KOMITS>("KOMITS", "KOM")
        .field(&KOMITS::KOM_SPA, "KOM_SPA")
        .field(&KOMITS::KOM_VAL, "KOM_VAL")
        .field(&KOMITS::KOM_VA1, "KOM_VA1")
        .field(&KOMITS::KOM_STP, "KOM_STP")
        .key("KeyKOM_SPA", {"KOM_SPA"}, KeyFlag::Primary)
        .build();
    return l;
}

} // namespace tolvera
