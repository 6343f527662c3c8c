#pragma once
#include "shell/windows/browse.h"

namespace tolvera {

// The goods accounts and the person responsible for the VAT return, one record per company.
class BrowseKONROB : public kit::BrowseWindow {
    Q_OBJECT
public:
    explicit BrowseKONROB(kit::ThreadPtr thread);
};

} // namespace tolvera
