#pragma once
#include "shell/windows/form.h"

namespace tolvera {

// A regional tax office; the user types its number.
class UpdateREGURED : public kit::FormWindow {
    Q_OBJECT
public:
    explicit UpdateREGURED(kit::ThreadPtr thread);
};

} // namespace tolvera
