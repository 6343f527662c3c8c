#pragma once
#include "shell/windows/browse.h"

namespace tolvera {

// Partners: seven orders with an entry locator each; the selection list of
// every partner code; "Valute" opens the payment terms beside it.
class BrowsePKOMIT : public kit::BrowseWindow {
    Q_OBJECT
public:
    explicit BrowsePKOMIT(kit::ThreadPtr thread);
};

} // namespace tolvera
