/*
 * Describes the KONROB record: the company code, eight short account texts and a longer text.
 */
#include "dictionary/records/konrob.h"

namespace tolvera {

const Layout& KONROB::layout() {
    // KON_PRE is the whole primary key and is not numbered automatically, so a record must be
    // given its company code before it is stored.
    static const Layout l = LayoutBuilder<KONROB>("KONROB", "KON2")
        .field(&KONROB::KON_PRE, "KON_PRE")
        .field(&KONROB::KON_KT1, "KON_KT1")
        .field(&KONROB::KON_KT2, "KON_KT2")
        .field(&KONROB::KON_KT3, "KON_KT3")
        .field(&KONROB::KON_KT4, "KON_KT4")
        .field(&KONROB::KON_KT5, "KON_KT5")
        .field(&KONROB::KON_KT6, "KON_KT6")
        .field(&KONROB::KON_KT7, "KON_KT7")
        .field(&KONROB::KON_KT8, "KON_KT8")
        .field(&KONROB::KON_ODG, "KON_ODG")
        .key("KeyKONTPRE", {"KON_PRE"}, KeyFlag::Primary)
        .build();
    return l;
}

} // namespace tolvera
