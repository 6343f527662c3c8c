/*
 * Computes the VAT return of one company and regional office for a period given by options.
 * computeReturn checks the options, looks the company up, fills the shared selection and builds
 * the request from it; `kept` then decides whether the return is only computed or also run into
 * PDVPRV. `out` is written just before 0 is returned, so after any other code it holds what the
 * caller put there.
 */
#include "cli/vat_return_run.h"

#include <iostream>

#include "cli/selection_args.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "vat/vat_return.h"

namespace tolvera::cli {

int computeReturn(const std::string& name, const std::string& usage, Options& opt, Station& st, PDVPRV& out,
                  ReturnKept kept) {
    auto bad = [&](const std::string& why) { return badArguments(name, usage, why); };
    auto company = opt.company();
    if (!company) return bad(opt.error());
    auto office = wholeNumber(opt["--office"], 999999);
    if (!office) return bad("office \"" + opt["--office"] + "\" is not a regional office number (up to 6 digits)");
    auto from = opt.date("--from");
    if (!from) return bad(opt.error());
    auto to = opt.date("--to");
    if (!to) return bad(opt.error());
    if (*to < *from) return bad("the period ends (" + to->dmy() + ") before it starts (" + from->dmy() + ")");
    if (!companyKnown(name, st, *company)) return 1;

    // fromSelection below is given only the office, so company and period must be in G1 before it
    // is called. An unknown company has already returned 1 by now and leaves G1 unchanged.
    G1.W1_PRE = *company;
    G1.W1_DATOD = *from;
    G1.W1_DATDO = *to;
    const VatReturnRequest request = VatReturnRequest::fromSelection(static_cast<std::int32_t>(*office));
    if (kept == ReturnKept::Returned) {
        // A process of its own starts with no return in PDVPRV: the one
        // computed is the one it would add there.
        VatComputation c = computeVatReturn(st, request);
        if (!c.ok()) {
            std::cerr << c.refusal << "\n";
            return 1;
        }
        out = c.record;
        return 0;
    }
    VatReturnResult r = runVatReturn(st, request);
    if (r.outcome == VatOutcome::Refused) {
        std::cerr << r.message << "\n";
        return 1;
    }
    if (r.outcome != VatOutcome::Added) { // a process of its own starts with no return
        std::cerr << "tolvera-cli " << name << ": the return was not added\n";
        return 1;
    }
    out = r.computed;
    return 0;
}

} // namespace tolvera::cli
