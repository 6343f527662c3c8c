#pragma once
#include "shell/windows/browse.h"

namespace tolvera {

// The companies whose books are kept, by code; the list every company lookup opens.
class BrowsePPODAC : public kit::BrowseWindow {
    Q_OBJECT
public:
    explicit BrowsePPODAC(kit::ThreadPtr thread);
};

} // namespace tolvera
