#pragma once
#include "books/kif_entry.h"
#include "books/windows/rapid_entry_window.h"

namespace tolvera {

// A series of one company's outgoing invoices typed one after the other,
// with the checks as the cursor enters a field; passing the last amount
// books the invoice.
class UnosKIFPED : public books::RapidEntryWindow {
    Q_OBJECT
public:
    explicit UnosKIFPED(kit::ThreadPtr thread);
    books::KifEntry& rules() { return *entry_; }

private:
    UnosKIFPED(kit::ThreadPtr thread, std::unique_ptr<books::KifEntry> entry);
    std::unique_ptr<books::KifEntry> entry_;
};

} // namespace tolvera
