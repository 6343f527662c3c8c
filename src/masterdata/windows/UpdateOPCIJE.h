#pragma once
#include "shell/windows/form.h"

namespace tolvera {

// The options of one company: the company code looked up in the companies,
// the options as radio groups (the position chosen, 0 while none is).
class UpdateOPCIJE : public kit::FormWindow {
    Q_OBJECT
public:
    explicit UpdateOPCIJE(kit::ThreadPtr thread);
};

} // namespace tolvera
