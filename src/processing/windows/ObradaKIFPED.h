#pragma once
#include "processing/windows/processing_window.h"

namespace tolvera {

// The company's outgoing invoices of the period by invoice date, read-only,
// with the eleven totals over the whole selection recomputed at every refill.
class ObradaKIFPED : public ProcessingWindow {
    Q_OBJECT
public:
    explicit ObradaKIFPED(kit::ThreadPtr thread);

protected:
    void refilled() override;
};

} // namespace tolvera
