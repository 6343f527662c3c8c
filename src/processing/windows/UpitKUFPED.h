#pragma once
// UpitKUFPED: the company and period of the KUF book, then one of its three
// processing lists; after the domestic or the import list the query stays.
#include "processing/windows/period_query.h"

namespace tolvera {

class UpitKUFPED : public PeriodQuery {
public:
    explicit UpitKUFPED(kit::ThreadPtr thread);
};

} // namespace tolvera
