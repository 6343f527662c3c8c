#pragma once
// The pages of PrintPDVPRV: one page per return, laid out as the official
// form "Obrazac P PDV" (portrait), in company order.
#include <cstdint>
#include <vector>

#include "shell/report_writer.h"
#include "vat/vat_printout.h"

namespace tolvera {

class Station;

// What one page prints, copied out of the walk.
struct VatForm {
    PDVPRV ret;
    PPODAC company;  // blank when the company no longer exists
    REGURED office;  // blank when the office no longer exists
    VatPrintValues values;
};

class VatPages : public report::FormReport {
public:
    explicit VatPages(const VatPrintSettings& s);
    void add(const VatPage& p);
    const std::vector<VatForm>& returns() const { return returns_; }
    const VatPrintSettings& settings() const { return settings_; }

protected:
    std::int64_t forms() const override { return static_cast<std::int64_t>(returns_.size()); }
    void form(report::PageBuilder& b, std::int64_t index) const override;

private:
    VatPrintSettings settings_;
    std::vector<VatForm> returns_;
};

// Every return in PDVPRV; `control` gets the progress and may cancel. An
// empty PDVPRV gives pages with no page in them.
report::Collected collectVatPages(Station& st, const VatPrintSettings& s, report::RunControl* control = nullptr);

} // namespace tolvera
