#pragma once
// ObradaKUFPED2: the imports of the period's KUF.
#include "processing/windows/kuf_processing_window.h"

namespace tolvera {

class ObradaKUFPED2 : public KufProcessingWindow {
public:
    explicit ObradaKUFPED2(kit::ThreadPtr thread) : KufProcessingWindow(std::move(thread), KufList::Import) {}
};

} // namespace tolvera
