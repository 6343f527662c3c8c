#pragma once
#include "shell/windows/browse.h"

namespace tolvera {

// Countries: by code or by name, with an entry locator on each tab.
class BrowseDRZAVE : public kit::BrowseWindow {
    Q_OBJECT
public:
    explicit BrowseDRZAVE(kit::ThreadPtr thread);
};

} // namespace tolvera
