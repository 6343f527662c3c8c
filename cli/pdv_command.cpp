// tolvera-cli pdv: the VAT return of one company and period, computed from
// both books like the VAT return window does, printed as the PDVPRV record.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"
#include "dictionary/csv_format.h"
#include "dictionary/csv_transfer.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "vat/vat_return.h"

namespace tolvera::cli {

namespace {

const char* const kUsage = "pdv --company N --office N --from DD.MM.YYYY --to DD.MM.YYYY";

int run(const std::vector<std::string>& args) {
    auto usage = [](const std::string& why) { return badArguments("pdv", kUsage, why); };
    Options opt(args, {"--company", "--office", "--from", "--to"});
    if (!opt.error().empty()) return usage(opt.error());

    auto company = opt.company();
    if (!company) return usage(opt.error());
    auto office = wholeNumber(opt["--office"], 999999);
    if (!office) return usage("office \"" + opt["--office"] + "\" is not a regional office number (up to 6 digits)");
    auto from = opt.date("--from");
    if (!from) return usage(opt.error());
    auto to = opt.date("--to");
    if (!to) return usage(opt.error());
    if (*to < *from)
        std::cerr << "tolvera-cli pdv: warning: the period ends (" << to->dmy() << ") before it starts ("
                  << from->dmy() << "); no record lies in it\n";

    G1.W1_PRE = *company;
    G1.W1_DATOD = *from;
    G1.W1_DATDO = *to;
    Station st(".");
    VatReturnResult r = runVatReturn(st, VatReturnRequest::fromSelection(static_cast<std::int32_t>(*office)));
    if (r.outcome == VatOutcome::Refused) {
        std::cerr << r.message << "\n";
        return 1;
    }
    if (r.outcome != VatOutcome::Added) { // a process of its own starts with no return
        std::cerr << "tolvera-cli pdv: the return was not added\n";
        return 1;
    }
    const PDVPRV& rec = r.computed;
    const Layout& l = PDVPRV::layout();
    std::vector<std::string> header, values;
    for (const FieldDesc& f : l.fields) {
        header.push_back(f.name);
        values.push_back(formatCsvValue(f, &rec));
    }
    std::string out;
    appendCsvRecord(out, header);
    appendCsvRecord(out, values);
    std::cout << out;
    return 0;
}

Register pdv({"pdv", kUsage,
              "computes the VAT return of company N for the period (both days\n"
              "included; KIF by invoice date, KUF by date of receipt) with regional\n"
              "tax office N, and prints the return record as CSV: a header row of\n"
              "field names, then one row. Exit code 0 when computed, 1 when refused\n"
              "(an amount does not fit the return, or a book could not be read to\n"
              "its end), 2 on bad arguments.",
              run});

} // namespace

} // namespace tolvera::cli
