#pragma once
// The rapid entry of a company's incoming invoices (UnosKUFPED without its
// window): the window values, the rules that run when the cursor enters a
// field, and the save that books the invoice and prepares the next one.
// The window shows the values, moves the cursor and shows the messages
// that an outcome names.
#include <functional>
#include <string_view>

#include "base/date.h"
#include "books/entry_outcome.h"
#include "dictionary/records/kufped.h"
#include "dictionary/records/pkomit.h"

namespace tolvera {
class Station;
}

namespace tolvera::books {

class KufEntry {
public:
    // The window has KUFPED, OPCIJE and PKOMIT open on `st`.
    explicit KufEntry(Station& st);

    // L1: the window's values, one for each field of the record they are
    // saved into (L1:W1_PRE is L1.KU_PRE, ...). Kind of purchase starts
    // domestic, everything else 0 or blank.
    KUFPED L1;
    // The day the processing date takes.
    std::function<Date()> today = [] { return Date::today(); };

    // The rule of the field the cursor enters: a field of KUFPED ("KU_DAO")
    // or kSaveEntry. `backward`: the cursor came back from the field after
    // it (Shift+Tab, Up).
    Outcome enter(std::string_view field, bool backward = false);
    // Books the invoice: the values as a new record of the book. On success
    // the next invoice is prepared and the cursor enters the sequence
    // number; a record refused by the file (its message shown there) keeps
    // every value, and the cursor goes back to the sequence number.
    Outcome save();

private:
    // The supplier L1.KU_DOB in the PKOMIT buffer; false when there is none.
    bool readSupplier();

    Station& st_;
};

// The input tax split by the supplier's VAT status: from a VAT payer
// (U3_OBV 1) all of it can be deducted, from anyone else none of it.
void splitInputTax(KUFPED& v, const PKOMIT& supplier);
// The invoice total: amount without tax plus input tax. False, with the
// value unchanged, when the sum would not fit its 13 digits.
bool computeTotal(KUFPED& v);
// L1:W1_JCI read as a number, as the check of the date of receipt reads
// it: its leading digits, 0 when it has none.
long long leadingNumber(std::string_view text);

} // namespace tolvera::books
