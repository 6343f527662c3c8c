#pragma once
// The rapid entry of a company's outgoing invoices (UnosKIFPED without its
// window): the window values, the rules that run when the cursor enters a
// field, and the save that books the invoice and prepares the next one.
#include <string_view>

#include "books/entry_outcome.h"
#include "dictionary/records/kifped.h"

namespace tolvera {
class Station;
}

namespace tolvera::books {

class KifEntry {
public:
    // The window has KIFPED and OPCIJE open on `st`.
    explicit KifEntry(Station& st);

    // L1: the window's values, one for each field of the record they are
    // saved into (L1:W_VPR is L1.KI_VPR); KI_VRS is not entered and stays 0.
    KIFPED L1;

    // The rule of the field the cursor enters: a field of KIFPED or
    // kSaveEntry.
    Outcome enter(std::string_view field, bool backward = false);
    // Books the invoice as KufEntry::save does.
    Outcome save();

private:
    Station& st_;
};

} // namespace tolvera::books
