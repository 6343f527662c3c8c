#pragma once
#include "shell/windows/form.h"

namespace tolvera {

// A partner on four tabs: its codes with country, region, municipality and
// bank looked up, registration and tax numbers, organisational units, and
// its VAT status and tax area. The title is the action text.
class UpdatePKOMIT : public kit::FormWindow {
    Q_OBJECT
public:
    explicit UpdatePKOMIT(kit::ThreadPtr thread);

protected:
    bool check() override;
};

} // namespace tolvera
