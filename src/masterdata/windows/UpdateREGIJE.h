#pragma once
#include "shell/windows/form.h"

namespace tolvera {

// A region; its code is numbered on insert.
class UpdateREGIJE : public kit::FormWindow {
    Q_OBJECT
public:
    explicit UpdateREGIJE(kit::ThreadPtr thread);
};

} // namespace tolvera
