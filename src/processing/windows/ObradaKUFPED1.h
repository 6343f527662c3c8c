#pragma once
// ObradaKUFPED1: the domestic purchases of the period's KUF.
#include "processing/windows/kuf_processing_window.h"

namespace tolvera {

class ObradaKUFPED1 : public KufProcessingWindow {
public:
    explicit ObradaKUFPED1(kit::ThreadPtr thread) : KufProcessingWindow(std::move(thread), KufList::Domestic) {}
};

} // namespace tolvera
