// tolvera-cli pdv: the VAT return of one company and period, computed from
// both books like the VAT return window does, printed as the PDVPRV record.
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "dictionary/csv_format.h"
#include "dictionary/csv_transfer.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "vat/vat_return.h"

namespace tolvera::cli {

namespace {

std::optional<long long> number(const std::string& s, long long max) {
    if (s.empty() || s.size() > 10) return std::nullopt;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > max) return std::nullopt;
    return v;
}

int run(const std::vector<std::string>& args) {
    auto usage = [](const std::string& why) {
        std::cerr << "tolvera-cli pdv: " << why << "\n"
                  << "usage: tolvera-cli pdv --company N --office N --from DD.MM.YYYY --to DD.MM.YYYY\n";
        return 2;
    };
    static const char* const known[] = {"--company", "--office", "--from", "--to"};
    std::map<std::string, std::string> opt;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool isKnown = false;
        for (const char* k : known) isKnown = isKnown || a == k;
        if (!isKnown) return usage("unknown argument \"" + a + "\"");
        if (opt.count(a)) return usage(a + " is given twice");
        if (i + 1 >= args.size()) return usage(a + " needs a value");
        opt[a] = args[++i];
    }
    for (const char* k : known)
        if (!opt.count(k)) return usage(std::string("missing option ") + k);

    auto company = number(opt["--company"], 2147483647LL);
    if (!company) return usage("company \"" + opt["--company"] + "\" is not a company code (a whole number)");
    auto office = number(opt["--office"], 999999);
    if (!office) return usage("office \"" + opt["--office"] + "\" is not a regional office number (up to 6 digits)");
    auto date = [&](const char* k) -> std::optional<Date> {
        auto d = Date::parseDmy(opt[k]);
        if (!d || d->isNull()) return std::nullopt;
        return d;
    };
    auto from = date("--from");
    if (!from) return usage("--from \"" + opt["--from"] + "\" is not a date DD.MM.YYYY");
    auto to = date("--to");
    if (!to) return usage("--to \"" + opt["--to"] + "\" is not a date DD.MM.YYYY");
    if (*to < *from)
        std::cerr << "tolvera-cli pdv: warning: the period ends (" << to->dmy() << ") before it starts ("
                  << from->dmy() << "); no record lies in it\n";

    G1.W1_PRE = static_cast<std::int32_t>(*company);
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

Register pdv({"pdv", "pdv --company N --office N --from DD.MM.YYYY --to DD.MM.YYYY",
              "computes the VAT return of company N for the period (both days\n"
              "included; KIF by invoice date, KUF by date of receipt) with regional\n"
              "tax office N, and prints the return record as CSV: a header row of\n"
              "field names, then one row. Exit code 0 when computed, 1 when refused\n"
              "(an amount does not fit the return), 2 on bad arguments.",
              run});

} // namespace

} // namespace tolvera::cli
