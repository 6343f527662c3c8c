#pragma once
#include "shell/windows/form.h"

namespace tolvera {

// A partner bank with five further banks; the title is the action text.
class UpdateBANKE1 : public kit::FormWindow {
    Q_OBJECT
public:
    explicit UpdateBANKE1(kit::ThreadPtr thread);
};

} // namespace tolvera
