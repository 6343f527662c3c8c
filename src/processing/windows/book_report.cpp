/*
 * Turns a BookPrintout value into the plan that the shared ReportRun carries out: captions, PDF
 * name, a callback that collects the pages and one that names the files they are read from. The
 * plan is complete before the base class is constructed with it.
 */
#include "processing/windows/book_report.h"

#include "dictionary/station.h"
#include "processing/book_pages.h"

namespace tolvera {

namespace {
// What the printout is called in the name of its PDF file.
std::string bookFileName(BookPrintout b) {
    switch (b) {
    case BookPrintout::KIF: return "KIF";
    case BookPrintout::KUF: return "KUF";
    case BookPrintout::KUFDomestic: return "KUF domaca roba";
    case BookPrintout::KUFImport: return "KUF uvoz";
    }
    return "KUF";
}

kit::ReportPlan plan(BookPrintout b, const PrintoutSettings& s) {
    kit::ReportPlan r;
    r.title = "Štampa";
    r.cancelCaption = "&Izlaz";
    r.reportName = b == BookPrintout::KIF ? "KIFPED Report" : "KUFPED Report";
    r.fileName = kit::periodFileName(bookFileName(b), s.period.from, s.period.to);
    // Both lambdas hold their values by copy, because they run after this function and its
    // reference parameter are gone.
    r.collect = [b, s](Station& st, report::RunControl& c) { return collectBookPages(st, b, s, &c); };
    r.files = [b](Station& st) -> std::vector<FileInstance*> {
        // KI and KU have different types, so one arm is cast to give the conditional a common
        // pointer type.
        FileInstance* book = b == BookPrintout::KIF ? static_cast<FileInstance*>(&st.KI) : &st.KU;
        return {book, &st.PPO, &st.PKO};
    };
    return r;
}
} // namespace

BookReport::BookReport(BookPrintout b, kit::ThreadPtr thread, const PrintoutSettings& s)
    : kit::ReportRun(procedureName(b), std::move(thread), plan(b, s)), book_(b) {}

} // namespace tolvera
