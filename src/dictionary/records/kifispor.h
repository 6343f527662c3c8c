#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// The e-KIF work file: one line of the e-KIF being built per record.
struct KIFISPOR {
    Str<5000> KFI_UKSL;

    static const Layout& layout();
};

} // namespace tolvera
