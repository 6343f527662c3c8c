#pragma once
#include <cstdint>

#include "dictionary/layout.h"

namespace tolvera {

// The e-KUF work file: one line of the e-KUF being built per record.
struct KUFNABAV {
    Str<5000> KFN_UKSL;

    static const Layout& layout();
};

} // namespace tolvera
