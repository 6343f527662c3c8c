#pragma once
#include "books/kuf_entry.h"
#include "books/windows/rapid_entry_window.h"

namespace tolvera {

// A series of one company's incoming invoices typed one after the other:
// the checks as the cursor enters a field, the processing date, the kind
// of purchase, the input tax split by the supplier's VAT status and the
// total computed; passing the last amount books the invoice.
class UnosKUFPED : public books::RapidEntryWindow {
    Q_OBJECT
public:
    explicit UnosKUFPED(kit::ThreadPtr thread);
    books::KufEntry& rules() { return *entry_; }

private:
    UnosKUFPED(kit::ThreadPtr thread, std::unique_ptr<books::KufEntry> entry);
    std::unique_ptr<books::KufEntry> entry_;
};

} // namespace tolvera
