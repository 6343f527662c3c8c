#pragma once
#include "shell/windows/form.h"

namespace tolvera {

// One incoming invoice of the KUF book to add, change, view or delete:
// all 29 values typed and stored as typed (nothing is derived here), the
// company, business unit and supplier looked up. The business unit's list
// button comes last in tab order, after the amounts.
class UpdateKUFPED : public kit::FormWindow {
    Q_OBJECT
public:
    explicit UpdateKUFPED(kit::ThreadPtr thread);

protected:
    void primed() override;
};

} // namespace tolvera
