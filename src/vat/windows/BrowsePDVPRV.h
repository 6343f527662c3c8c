#pragma once
#include "shell/windows/browse.h"

namespace tolvera {

// The VAT returns of this run (PDVPRV), by company or by tax office; they
// are corrected through UpdatePDVPRV and printed by PrintPDVPRV.
class BrowsePDVPRV : public kit::BrowseWindow {
    Q_OBJECT
public:
    explicit BrowsePDVPRV(kit::ThreadPtr thread);

    // The browse on a station of its own, its highlight on the company's return.
    static BrowsePDVPRV* startAt(std::int32_t company);
};

} // namespace tolvera
