#include "cli/vat_return_run.h"

#include <iostream>

#include "cli/selection_args.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "vat/vat_return.h"

namespace tolvera::cli {

int computeReturn(const std::string& name, const std::string& usage, Options& opt, Station& st, PDVPRV& out) {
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

    G1.W1_PRE = *company;
    G1.W1_DATOD = *from;
    G1.W1_DATDO = *to;
    // A process of its own starts with no return in memory: the computed one
    // is what it would add, so it is printed without the detour through the
    // in-memory PDVPRV.
    VatComputation c = computeVatReturn(st, VatReturnRequest::fromSelection(static_cast<std::int32_t>(*office)));
    if (!c.ok()) {
        std::cerr << (c.refusal.empty() ? "tolvera-cli " + name + ": the return was not computed" : c.refusal) << "\n";
        return 1;
    }
    out = c.record;
    return 0;
}

} // namespace tolvera::cli
