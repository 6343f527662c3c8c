#pragma once
#include "shell/windows/browse.h"

namespace tolvera {

// Municipalities, by code only (the name key is not offered as an order).
class BrowseOPSTIN : public kit::BrowseWindow {
    Q_OBJECT
public:
    explicit BrowseOPSTIN(kit::ThreadPtr thread);
};

} // namespace tolvera
