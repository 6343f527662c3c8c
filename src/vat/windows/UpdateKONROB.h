#pragma once
#include "shell/windows/form.h"

namespace tolvera {

// The goods accounts of one company, with the company looked up in the companies.
class UpdateKONROB : public kit::FormWindow {
    Q_OBJECT
public:
    explicit UpdateKONROB(kit::ThreadPtr thread);
};

} // namespace tolvera
