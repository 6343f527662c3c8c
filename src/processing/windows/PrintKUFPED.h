#pragma once
// PrintKUFPED: the whole book of incoming invoices, by processing date.
#include "processing/windows/book_report.h"

namespace tolvera {

class PrintKUFPED : public BookReport {
public:
    explicit PrintKUFPED(kit::ThreadPtr thread, const PrintoutSettings& s = PrintoutSettings::fromSelection())
        : BookReport(BookPrintout::KUF, std::move(thread), s) {}
};

} // namespace tolvera
