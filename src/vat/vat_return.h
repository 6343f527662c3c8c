#pragma once
// The VAT return of one company and period, summed from both books into the
// in-memory table PDVPRV.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/date.h"
#include "base/decimal.h"
#include "dictionary/records/kifped.h"
#include "dictionary/records/kufped.h"
#include "dictionary/records/pdvprv.h"

namespace tolvera {

class Station;

struct VatReturnRequest {
    std::int32_t company = 0; // G1:W1_PRE
    std::int32_t office = 0;  // L1:W1_BRJ, the regional tax office
    Date from;                // G1:W1_DATOD, included
    Date to;                  // G1:W1_DATDO, included

    // Company and period from the shared variables, with the window's office.
    static VatReturnRequest fromSelection(std::int32_t office);
};

// Exact running sums of both passes. They are not bounded by the width of
// the return's fields; only the finished boxes are.
struct VatSums {
    // KIF, over the company's records dated in the period
    Decimal IZI, OSP, OSN, IPO, IPN, IPD, IFB, IRS, IDB;
    // KUF, over the company's records received in the period
    Decimal INP, IUP, UPN;
    // KUF imports (KU:KU_VRS = 2) among them
    Decimal importINP, importIUP;

    void addKif(const KIFPED& r);
    void addKuf(const KUFPED& r);
};

// The return's boxes from the sums. On success `out` holds the record and
// the result is empty; when a box does not fit its 11 digits the result is
// the message that refuses the return, and `out` is untouched.
std::optional<std::string> buildVatReturn(const VatSums& s, std::int32_t company, std::int32_t office,
                                          std::string_view person, PDVPRV& out);

// Called after every record taken with the count so far (L1:W1_BROJSL);
// returning false stops the computation and nothing is added.
using VatProgress = std::function<bool(std::int32_t counter)>;

struct VatComputation {
    PDVPRV record;            // the new return (when ok())
    std::int32_t counter = 0; // KIF plus KUF records taken
    std::string refusal;      // a box did not fit, or a book could not be read to its end
    bool cancelled = false;
    bool ok() const { return refusal.empty() && !cancelled; }
};

// Reads both books and the responsible person; does not touch PDVPRV. A read
// error in either book refuses the return: its sums would be short.
VatComputation computeVatReturn(Station& st, const VatReturnRequest& req, const VatProgress& progress = {});

enum class VatOutcome {
    Added,     // the new return is in PDVPRV
    Exists,    // PDVPRV already held a return for the company; it is unchanged
    Refused,   // a box did not fit or a book could not be read to its end; nothing
               // added or replaced (message in `message`)
    Cancelled, // stopped by the progress callback; nothing added
};

struct VatReturnResult {
    VatOutcome outcome = VatOutcome::Refused;
    PDVPRV computed;                // the new figures (Added and Exists)
    std::optional<PDVPRV> existing; // Exists: the return PDVPRV holds, for the question
    std::int32_t counter = 0;
    std::string message;            // Refused: the Bosnian text to show
};

// The computation, then the record added to PDVPRV. A return that already
// exists for the company is reported, never overwritten; the caller asks
// the user and may then call replaceVatReturn with `computed`.
VatReturnResult runVatReturn(Station& st, const VatReturnRequest& req, const VatProgress& progress = {});

// Puts `r` in PDVPRV in place of the company's return (or adds it when the
// company has none). False when the table refused the write (its message
// has been shown).
bool replaceVatReturn(Station& st, const PDVPRV& r);

// The company's return in PDVPRV, if any.
std::optional<PDVPRV> findVatReturn(Station& st, std::int32_t company);

} // namespace tolvera
