#pragma once
#include "shell/windows/form.h"

namespace tolvera {

// One VAT return of this run: its company, tax office and boxes, the sales
// side beside the purchases side; boxes 23 and 43 are typed here.
class UpdatePDVPRV : public kit::FormWindow {
    Q_OBJECT
public:
    explicit UpdatePDVPRV(kit::ThreadPtr thread);
};

} // namespace tolvera
