#pragma once
#include "shell/windows/form.h"

namespace tolvera {

// One outgoing invoice of the KIF book to add, change, view or delete:
// every value typed, the company, business unit and buyer looked up with
// their names beside them. The title is the action text.
class UpdateKIFPED : public kit::FormWindow {
    Q_OBJECT
public:
    explicit UpdateKIFPED(kit::ThreadPtr thread);

protected:
    void primed() override;
};

} // namespace tolvera
