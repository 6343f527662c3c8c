#pragma once
// The window of a printed book: the progress window "Štampa" reads the
// selection, then the print preview shows the pages. Each of the four books
// is one procedure of its own (PrintKIFPED.h ...).
#include "processing/book_printouts.h"
#include "shell/windows/report_run.h"

namespace tolvera {

class BookReport : public kit::ReportRun {
    Q_OBJECT
public:
    // `s` is the selection as it is when the report starts.
    BookReport(BookPrintout b, kit::ThreadPtr thread, const PrintoutSettings& s);
    BookPrintout book() const { return book_; }

private:
    BookPrintout book_;
};

} // namespace tolvera
