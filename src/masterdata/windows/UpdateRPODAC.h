#pragma once
#include "shell/windows/form.h"

namespace tolvera {

// A business unit; its code is numbered on insert.
class UpdateRPODAC : public kit::FormWindow {
    Q_OBJECT
public:
    explicit UpdateRPODAC(kit::ThreadPtr thread);
};

} // namespace tolvera
