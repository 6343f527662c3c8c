#pragma once
#include "shell/windows/form.h"

namespace tolvera {

// The payment terms of one partner, whose code is looked up in the
// partners; the title is the action text.
class UpdateKOMITS : public kit::FormWindow {
    Q_OBJECT
public:
    explicit UpdateKOMITS(kit::ThreadPtr thread);

protected:
    bool check() override;
};

} // namespace tolvera
