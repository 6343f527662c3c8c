#pragma once
#include "shell/windows/browse.h"

namespace tolvera {

// Business units (warehouses), by code.
class BrowseRPODAC : public kit::BrowseWindow {
    Q_OBJECT
public:
    explicit BrowseRPODAC(kit::ThreadPtr thread);
};

} // namespace tolvera
