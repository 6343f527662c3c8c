#pragma once
#include "shell/windows/form.h"

namespace tolvera {

// A company; the user types its code.
class UpdatePPODAC : public kit::FormWindow {
    Q_OBJECT
public:
    explicit UpdatePPODAC(kit::ThreadPtr thread);
};

} // namespace tolvera
