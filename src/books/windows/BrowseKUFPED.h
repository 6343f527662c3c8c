#pragma once
#include "shell/windows/browse.h"

namespace tolvera {

// The KUF book of every company, in four orders with a locator each; its
// form is UpdateKUFPED, "Unos" starts the rapid entry of a company's
// invoices, "Obrada" the period queries.
class BrowseKUFPED : public kit::BrowseWindow {
    Q_OBJECT
public:
    explicit BrowseKUFPED(kit::ThreadPtr thread);
};

} // namespace tolvera
