#pragma once
// What the printed VAT return shows besides the stored boxes: the values
// computed per return, and the pages in company order with their company
// and regional tax office.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/date.h"
#include "base/decimal.h"
#include "base/text.h"
#include "dictionary/records/pdvprv.h"
#include "dictionary/records/ppodac.h"
#include "dictionary/records/regured.h"

namespace tolvera {

class Station;

struct VatPrintValues {
    Str<35> W1_MEPOS;          // postal code, two blanks, place
    std::array<char, 12> BR{}; // BR1 ... BR12: the tax number's first 12 characters, blanks after its end
    Str<30> W1_PERIOD;         // "01.03.2010. -  31.03.2010."
    Dec<6> W1_UZP;             // box 61: PDV_UP1 + PDV_UP2 + PDV_UP3
    Dec<6> W1_RAP;             // box 71: PDV_IZP - box 61, negative when input VAT is larger
};

// L1:W1_MEPOS: PPO:U1_PBR and PPO:U1_MPR without trailing blanks, two blanks between.
Str<35> postalLine(const PPODAC& company);
// BR1 ... BR12 from PPO:U1_POB (Windows-1250 characters).
std::array<char, 12> taxNumberCells(const PPODAC& company);
// L1:W1_PERIOD: each date dd.mm.yyyy followed by a point, joined by " -  ".
Str<30> periodLine(Date from, Date to);

// The values of one return. Empty on success; otherwise the message that
// refuses the page because box 61 or 71 does not fit its 11 digits.
std::optional<std::string> vatPrintValues(const PDVPRV& r, const PPODAC& company, Date from, Date to,
                                          VatPrintValues& out);

// The shared variables the printout reads when it runs, not the record.
struct VatPrintSettings {
    Date from, to;       // G1:W1_DATOD, G1:W1_DATDO
    Date deliverBy;      // G1:W1_DAT, "Dostaviti do:"
    Date handedIn;       // G1:W1_DAP, "Datum"
    static VatPrintSettings fromSelection();
};

struct VatPage {
    const PDVPRV& ret;
    const PPODAC& company;  // blank when the company no longer exists
    const REGURED& office;  // blank when the office no longer exists
    const VatPrintValues& values;
    const VatPrintSettings& settings;
};

struct VatPrintResult {
    std::int64_t pages = 0;
    bool cancelled = false;
    std::string refusal; // a page's values did not fit, or PDVPRV could not be read to its end;
                         // the printout stops and the pages handed over are dropped
    bool ok() const { return refusal.empty() && !cancelled; }
};

// Every return in PDVPRV in company order (PDV:KeyPDVPRED), no filter, one
// page each; `page` returns false to cancel. A read error refuses the run
// with `pages` 0.
VatPrintResult forEachVatPage(Station& st, const VatPrintSettings& s, const std::function<bool(const VatPage&)>& page);

} // namespace tolvera
