#pragma once
#include "shell/windows/browse.h"

namespace tolvera {

// The KIF book of every company, in four orders with a locator each; its
// form is UpdateKIFPED, "Upis" beside "Zatvori" starts the rapid entry of
// a company's invoices, "Obrada" the period queries.
class BrowseKIFPED : public kit::BrowseWindow {
    Q_OBJECT
public:
    explicit BrowseKIFPED(kit::ThreadPtr thread);
};

} // namespace tolvera
