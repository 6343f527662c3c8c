// tolvera-cli ekif / ekuf: one electronic book of one company and period,
// written into the e-book folder like the electronic books window does.
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "ebooks/ebook_output.h"
#include "ebooks/ebooks.h"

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

int run(const std::string& name, const std::vector<std::string>& args,
        EbookResult (*writer)(Station&, const EbookParams&)) {
    auto usage = [&](const std::string& why) {
        std::cerr << "tolvera-cli " << name << ": " << why << "\n"
                  << "usage: tolvera-cli " << name << " --company N --from DD.MM.YYYY --to DD.MM.YYYY --file NN\n";
        return 2;
    };
    static const char* const known[] = {"--company", "--from", "--to", "--file"};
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
    auto date = [&](const char* k) -> std::optional<Date> {
        auto d = Date::parseDmy(opt[k]);
        if (!d || d->isNull()) return std::nullopt;
        return d;
    };
    auto from = date("--from");
    if (!from) return usage("--from \"" + opt["--from"] + "\" is not a date DD.MM.YYYY");
    auto to = date("--to");
    if (!to) return usage("--to \"" + opt["--to"] + "\" is not a date DD.MM.YYYY");
    if (*to < *from) return usage("the period ends (" + to->dmy() + ") before it starts (" + from->dmy() + ")");
    auto file = number(opt["--file"], 99);
    if (!file || opt["--file"].size() > 2) return usage("file number \"" + opt["--file"] + "\" must be 0..99");

    G1.W1_PRE = static_cast<std::int32_t>(*company);
    G1.W1_DATOD = *from;
    G1.W1_DATDO = *to;
    EbookParams p;
    p.W1_BRD = static_cast<int>(*file);
    Station st(".");
    EbookResult r = writer(st, p);
    if (!r.written) return 1;
    std::cout << ebooks::pathText(r.file) << "\n";
    return 0;
}

const char* const kHelp =
    "writes the %s of company N\n"
    "for the period (both days included) into the e-book folder\n"
    "(TOLVERA_FOLDER, else ~/Tolvera or C:\\Tolvera\\); file number NN is 0..99.\n"
    "Prints the file's path; warnings go to stderr.\n"
    "Exit code 0 when the file was written, 1 when not, 2 on bad arguments.";

std::string help(const char* book) {
    char buf[512];
    std::snprintf(buf, sizeof buf, kHelp, book);
    return buf;
}

Register ekif({"ekif", "ekif --company N --from DD.MM.YYYY --to DD.MM.YYYY --file NN", help("e-KIF (outgoing invoices)"),
               [](const std::vector<std::string>& a) { return run("ekif", a, FormiranjeEKIF); }});
Register ekuf({"ekuf", "ekuf --company N --from DD.MM.YYYY --to DD.MM.YYYY --file NN", help("e-KUF (incoming invoices)"),
               [](const std::vector<std::string>& a) { return run("ekuf", a, FormiranjeEKUF); }});

} // namespace

} // namespace tolvera::cli
