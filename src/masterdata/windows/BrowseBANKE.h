#pragma once
#include "shell/windows/browse.h"

namespace tolvera {

// The company's banks; the fourteenth bank is on the form, not in the list.
class BrowseBANKE : public kit::BrowseWindow {
    Q_OBJECT
public:
    explicit BrowseBANKE(kit::ThreadPtr thread);
};

} // namespace tolvera
