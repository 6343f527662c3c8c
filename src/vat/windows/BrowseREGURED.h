#pragma once
#include "shell/windows/browse.h"

namespace tolvera {

// The regional tax offices, by number; the list the tax-office lookups open.
class BrowseREGURED : public kit::BrowseWindow {
    Q_OBJECT
public:
    explicit BrowseREGURED(kit::ThreadPtr thread);
};

} // namespace tolvera
