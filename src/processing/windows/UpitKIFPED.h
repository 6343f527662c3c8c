#pragma once
// UpitKIFPED: the company and period of the KIF book, then ObradaKIFPED.
#include "processing/windows/period_query.h"

namespace tolvera {

class UpitKIFPED : public PeriodQuery {
public:
    explicit UpitKIFPED(kit::ThreadPtr thread);
};

} // namespace tolvera
