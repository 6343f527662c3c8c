#pragma once
#include "shell/windows/browse.h"

namespace tolvera {

// Payment terms of the partners, in partner-code order.
class BrowseKOMITS : public kit::BrowseWindow {
    Q_OBJECT
public:
    explicit BrowseKOMITS(kit::ThreadPtr thread);
};

} // namespace tolvera
