#pragma once
// PrintKUFPED2: the imports of the KUF book, by date of receipt, with the import costs.
#include "processing/windows/book_report.h"

namespace tolvera {

class PrintKUFPED2 : public BookReport {
public:
    explicit PrintKUFPED2(kit::ThreadPtr thread, const PrintoutSettings& s = PrintoutSettings::fromSelection())
        : BookReport(BookPrintout::KUFImport, std::move(thread), s) {}
};

} // namespace tolvera
