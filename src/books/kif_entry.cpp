/*
 * Runs the rule of the field the cursor enters against the window values in L1 and answers with an
 * Outcome for the window to carry out. The save entry leads to save(), which copies L1 into the
 * station's record, inserts it and readies L1 for the next invoice.
 */
#include "books/kif_entry.h"

#include "books/sequence_numbers.h"
#include "dictionary/station.h"

namespace tolvera::books {

KifEntry::KifEntry(Station& st) : st_(st) {}

Outcome KifEntry::enter(std::string_view field, bool) {
    Outcome o;
    KIFPED& v = L1;
    if (field == "KI_RAJ") {
        unitEntered(st_.KI, st_.OPC, v.KI_PRE, v.KI_RED, o);
    } else if (field == "KI_RED") {
        v.KI_TPF = 1;
        o.redraw = true;
    } else if (field == "KI_BRJ") {
        if (v.KI_TPF == 3) {
            v.KI_VPR = 1;
            o.redraw = true;
        }
    } else if (field == "KI_DJC") {
        if ((v.KI_TPF == 4 || v.KI_TPF == 5) && v.KI_JCI.empty()) o.back("Broj JCI mora biti unešen", "KI_JCI");
    } else if (field == "KI_DAD") {
        if (v.KI_BRJ.empty()) o.back("Broj računa mora biti unešen", "KI_BRJ");
    } else if (field == "KI_KUP") {
        if (v.KI_DAD.isNull()) o.back("Datum računa mora biti unešen", "KI_DAD");
    } else if (field == kSaveEntry) {
        return save();
    }
    return o;
}

Outcome KifEntry::save() {
    Outcome o;
    // Nothing to file an invoice under: nothing is booked.
    if (!hasItsKey(L1.KI_PRE, L1.KI_RED, "KI_PRE", "KI_RED", o)) return o;
    auto& ki = st_.KI;
    ki = L1;
    ki.KI_VRS = 0;
    if (!ki.insert()) {
        // L1 is still as entered, and with enterFocus false the rule of KI_RED does not reset
        // KI_TPF.
        o.focus = "KI_RED";
        return o;
    }
    o.saved = true;
    o.listToEnd = true;
    L1.KI_JCI = std::string_view{};
    L1.KI_DJC = Date{};
    if (auto next = nextSequenceNumber(L1.KI_RED)) L1.KI_RED = *next;
    o.redraw = true;
    // Entering KI_RED runs its rule, which puts KI_TPF back to 1 for the next invoice.
    o.moveTo("KI_RED");
    return o;
}

} // namespace tolvera::books
