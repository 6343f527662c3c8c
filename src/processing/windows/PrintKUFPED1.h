#pragma once
// PrintKUFPED1: the domestic purchases of the KUF book, by date of receipt.
#include "processing/windows/book_report.h"

namespace tolvera {

class PrintKUFPED1 : public BookReport {
public:
    explicit PrintKUFPED1(kit::ThreadPtr thread, const PrintoutSettings& s = PrintoutSettings::fromSelection())
        : BookReport(BookPrintout::KUFDomestic, std::move(thread), s) {}
};

} // namespace tolvera
