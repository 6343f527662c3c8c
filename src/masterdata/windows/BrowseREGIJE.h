#pragma once
#include "shell/windows/browse.h"

namespace tolvera {

// Regions: by code or by name, with an entry locator on each tab.
class BrowseREGIJE : public kit::BrowseWindow {
    Q_OBJECT
public:
    explicit BrowseREGIJE(kit::ThreadPtr thread);
};

} // namespace tolvera
