#pragma once
#include "shell/windows/form.h"

namespace tolvera {

// A municipality; the name entry is 30 characters wide, the file keeps 20.
class UpdateOPSTIN : public kit::FormWindow {
    Q_OBJECT
public:
    explicit UpdateOPSTIN(kit::ThreadPtr thread);
};

} // namespace tolvera
