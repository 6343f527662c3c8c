#pragma once
// PrintPDVPRV: every return of PDVPRV on the form "Obrazac P PDV", one page
// each in company order, through the progress window "PDV izvještaj" and
// the print preview.
#include "shell/windows/report_run.h"
#include "vat/vat_printout.h"

namespace tolvera {

class PrintPDVPRV : public kit::ReportRun {
    Q_OBJECT
public:
    // The period and the two dates as the shared variables hold them now.
    explicit PrintPDVPRV(kit::ThreadPtr thread, const VatPrintSettings& s = VatPrintSettings::fromSelection());
};

} // namespace tolvera
