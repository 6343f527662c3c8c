#pragma once
#include "shell/windows/browse.h"

namespace tolvera {

// The options of each company; the tab shows the highlighted company's code.
class BrowseOPCIJE : public kit::BrowseWindow {
    Q_OBJECT
public:
    explicit BrowseOPCIJE(kit::ThreadPtr thread);
};

} // namespace tolvera
