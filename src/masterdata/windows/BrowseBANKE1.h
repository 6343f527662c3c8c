#pragma once
#include "shell/windows/browse.h"

namespace tolvera {

// Banks of suppliers and buyers: by code, town or giro account.
class BrowseBANKE1 : public kit::BrowseWindow {
    Q_OBJECT
public:
    explicit BrowseBANKE1(kit::ThreadPtr thread);
};

} // namespace tolvera
