#pragma once
// ObradaKUFPED: every incoming invoice of the period's KUF.
#include "processing/windows/kuf_processing_window.h"

namespace tolvera {

class ObradaKUFPED : public KufProcessingWindow {
public:
    explicit ObradaKUFPED(kit::ThreadPtr thread) : KufProcessingWindow(std::move(thread), KufList::All) {}
};

} // namespace tolvera
