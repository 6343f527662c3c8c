// tolvera-cli pdv: the VAT return of one company and period, computed from
// both books like the VAT return window does, printed as the PDVPRV record.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"
#include "cli/vat_return_run.h"
#include "dictionary/csv_format.h"
#include "dictionary/csv_transfer.h"
#include "dictionary/station.h"

namespace tolvera::cli {

namespace {

// Used for the registration and for each usage message, so the two cannot drift apart.
const char* const kUsage = "pdv --company N --office N --from DD.MM.YYYY --to DD.MM.YYYY";

// Computes the return first and prints only a finished record, so a refused return leaves standard
// output empty.
int run(const std::vector<std::string>& args) {
    Options opt(args, {"--company", "--office", "--from", "--to"});
    if (!opt.error().empty()) return badArguments("pdv", kUsage, opt.error());
    Station st(".");
    PDVPRV rec;
    // Any code other than 0 is passed on as the exit code of the command, and rec is then not
    // used.
    if (int code = computeReturn("pdv", kUsage, opt, st, rec, ReturnKept::Returned)) return code;
    const Layout& l = PDVPRV::layout();
    std::vector<std::string> header, values;
    // Names and values are collected in the same pass, so a value always stands under its own
    // field name. A field added to the layout appears in the output without a change here.
    for (const FieldDesc& f : l.fields) {
        header.push_back(f.name);
        values.push_back(formatCsvValue(f, &rec));
    }
    // Both rows are put together before anything is printed, so standard output never gets a
    // header without its values from this function.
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
              "field names, then one row.\n" +
                  exitCodes("computed", "refused (the company is unknown, an amount does not fit the\n"
                                        "return, or a book could not be read to its end)"),
              run});

} // namespace

} // namespace tolvera::cli
