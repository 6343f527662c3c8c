#pragma once
#include "shell/windows/form.h"

namespace tolvera {

// A record of up to fourteen company banks with their giro accounts.
class UpdateBANKE : public kit::FormWindow {
    Q_OBJECT
public:
    explicit UpdateBANKE(kit::ThreadPtr thread);
};

} // namespace tolvera
