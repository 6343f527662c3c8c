#pragma once
#include "shell/windows/form.h"

namespace tolvera {

// A country; its code is numbered on insert.
class UpdateDRZAVE : public kit::FormWindow {
    Q_OBJECT
public:
    explicit UpdateDRZAVE(kit::ThreadPtr thread);
};

} // namespace tolvera
