/*
 * Describes the PDVPRV report to ReportRun: captions, a file name formed from the period, the
 * files involved and the callback that collects the pages.
 */
#include "vat/windows/PrintPDVPRV.h"

#include "dictionary/station.h"
#include "vat/vat_pages.h"

namespace tolvera {

namespace {
kit::ReportPlan plan(const VatPrintSettings& s) {
    kit::ReportPlan r;
    r.title = "PDV izvještaj";
    r.cancelCaption = "Izlaz";
    r.cancelTip = "Cancel Report";
    r.reportName = "PDVPRV Report";
    r.fileName = kit::periodFileName("PDV prijava", s.from, s.to);
    // s is captured by value because the reference may be to a default-argument temporary that is
    // gone when collect runs.
    r.collect = [s](Station& st, report::RunControl& c) { return collectVatPages(st, s, &c); };
    r.files = [](Station& st) -> std::vector<FileInstance*> { return {&st.PDV, &st.PPO, &st.REG2}; };
    return r;
}
} // namespace

PrintPDVPRV::PrintPDVPRV(kit::ThreadPtr thread, const VatPrintSettings& s)
    : kit::ReportRun("PrintPDVPRV", std::move(thread), plan(s)) {}

} // namespace tolvera
