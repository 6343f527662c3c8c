/*
 * Gathers the layouts of the record types into one list and finds a layout by scanning it.
 */
#include "dictionary/records.h"

namespace tolvera {

const std::vector<const Layout*>& allLayouts() {
    // The first call also builds each layout not yet built. The stored pointers stay good because
    // every layout() returns a local static.
    static const std::vector<const Layout*> all = {
        &KUFPED::layout(), &KIFPED::layout(), &KIFISPOR::layout(), &KUFNABAV::layout(),
        &PDVPRV::layout(), &REGURED::layout(), &KONROB::layout(), &PPODAC::layout(),
        &RPODAC::layout(), &PKOMIT::layout(), &KOMITS::layout(), &OPCIJE::layout(),
        &DRZAVE::layout(), &REGIJE::layout(), &OPSTIN::layout(), &BANKE::layout(),
        &BANKE1::layout(),
    };
    return all;
}

const Layout* layoutByLabel(std::string_view label) {
    // The comparison is exact and case-sensitive, so "kufped" does not find KUFPED.
    for (const Layout* l : allLayouts())
        if (l->label == label) return l;
    return nullptr;
}

} // namespace tolvera
