#pragma once
// PrintKIFPED: the book of outgoing invoices, by invoice date.
#include "processing/windows/book_report.h"

namespace tolvera {

class PrintKIFPED : public BookReport {
public:
    explicit PrintKIFPED(kit::ThreadPtr thread, const PrintoutSettings& s = PrintoutSettings::fromSelection())
        : BookReport(BookPrintout::KIF, std::move(thread), s) {}
};

} // namespace tolvera
