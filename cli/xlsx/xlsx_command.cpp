// tolvera-cli xlsx: a printed book, the lines of an e-book or the VAT return
// as an Excel workbook for review, with typed cells.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"
#include "cli/selection_args.h"
#include "cli/vat_return_run.h"
#include "cli/xlsx_help.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "sheets/book_sheet.h"
#include "sheets/ebook_sheet.h"
#include "sheets/vat_sheet.h"

namespace tolvera::cli {

namespace {

// Short names for the usage lines, so that each kind of workbook shows its own form after bad
// arguments.
const char* const kBookUsage = kXlsxBookUsage;
const char* const kEbookUsage = kXlsxEbookUsage;
const char* const kPdvUsage = kXlsxPdvUsage;

// The bytes are taken as UTF-8: a path built from a u8string is read that way, while a plain
// string would be read in the platform's narrow encoding, which on Windows need not be UTF-8.
std::filesystem::path outPath(const std::string& s) { return std::filesystem::path(std::u8string(s.begin(), s.end())); }

// The name must say what the file is: a workbook never replaces a book's
// CSV or a PDF given by mistake.
bool xlsxName(const std::string& usage, const std::string& out) {
    // A name under five characters gets an empty ending and is refused; without the size test the
    // subtraction would wrap and substr would throw.
    std::string ext = out.size() >= 5 ? out.substr(out.size() - 5) : std::string();
    // tolower takes only values of unsigned char (or EOF), and a byte of a UTF-8 letter may be
    // negative as a plain char.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".xlsx") return true;
    badArguments("xlsx", usage, "--out \"" + out + "\" must name a .xlsx file");
    return false;
}

int done(const sheets::SheetResult& r, const std::string& out) {
    if (!r.written) {
        std::cerr << r.message << "\n";
        return 1;
    }
    std::cout << out << ": " << r.rows << (r.rows == 1 ? " row" : " rows") << "\n";
    return 0;
}

// Bad arguments, the ordinal included, are settled with exit code 2 before the station is made; an
// unknown company or a failed write gives 1.
int book(BookPrintout b, const std::vector<std::string>& args) {
    Options opt(args, {"--company", "--from", "--to", "--out"}, {"--ordinal"});
    if (!selectPeriod("xlsx", kBookUsage, opt) || !xlsxName(kBookUsage, opt["--out"])) return 2;
    PrintoutSettings s = PrintoutSettings::fromSelection();
    s.firstOrdinal = 1;
    if (opt.has("--ordinal")) {
        auto n = wholeNumber(opt["--ordinal"], 99999999);
        if (!n || *n == 0) return badArguments("xlsx", kBookUsage, "first ordinal \"" + opt["--ordinal"] + "\" must be 1..99999999");
        s.firstOrdinal = static_cast<std::int32_t>(*n);
    }
    Station st(".");
    if (!companyKnown("xlsx", st, G1.W1_PRE)) return 1;
    return done(sheets::writeBookSheet(st, b, s, outPath(opt["--out"])), opt["--out"]);
}

// `kind` is '2' for ekif and '1' for ekuf, as run passes it. ebookRun sets the selection through
// selectPeriod, so G1.W1_PRE holds the company by the time companyKnown is called.
int ebook(char kind, const std::vector<std::string>& args) {
    Options opt(args, {"--company", "--from", "--to", "--file", "--out"});
    const auto p = ebookRun("xlsx", kEbookUsage, opt);
    if (!p || !xlsxName(kEbookUsage, opt["--out"])) return 2;
    Station st(".");
    if (!companyKnown("xlsx", st, G1.W1_PRE)) return 1;
    return done(sheets::writeEbookSheet(st, kind, *p, outPath(opt["--out"])), opt["--out"]);
}

int pdv(const std::vector<std::string>& args) {
    Options opt(args, {"--company", "--office", "--from", "--to", "--out"});
    // computeReturn does not look at the options' own error before it reads the values, so it is
    // checked here.
    if (!opt.error().empty()) return badArguments("xlsx", kPdvUsage, opt.error());
    if (!xlsxName(kPdvUsage, opt["--out"])) return 2;
    Station st(".");
    PDVPRV rec;
    // No `kept` is given, so the return goes into PDVPRV; `rec` then serves to recognise its page
    // in the walk below.
    if (int code = computeReturn("xlsx", kPdvUsage, opt, st, rec)) return code;
    sheets::SheetResult r;
    // This message stands if no page matches; a matching page replaces the whole result.
    r.message = "Tabela nije napravljena: PDV prijava nije nađena.";
    // Pages of other companies are passed over with true. The first match answers false whether or
    // not its workbook could be written, so that the walk ends there.
    const VatPrintResult walk = forEachVatPage(st, VatPrintSettings::fromSelection(), [&](const VatPage& page) {
        if (page.ret.PDV_PRE != rec.PDV_PRE) return true;
        r = sheets::writeVatSheet(page, outPath(opt["--out"]));
        return false;
    });
    // The walk's refusal takes the place of the message only when no workbook was written.
    if (!walk.refusal.empty() && !r.written) r.message = walk.refusal;
    return done(r, opt["--out"]);
}

int run(const std::vector<std::string>& args) {
    const std::string kind = args.empty() ? std::string() : args[0];
    // With no arguments begin() + 1 would lie past the end, so the empty range is copied instead.
    const std::vector<std::string> rest(args.empty() ? args.begin() : args.begin() + 1, args.end());
    if (kind == "kif") return book(BookPrintout::KIF, rest);
    if (kind == "kuf") return book(BookPrintout::KUF, rest);
    if (kind == "kuf1") return book(BookPrintout::KUFDomestic, rest);
    if (kind == "kuf2") return book(BookPrintout::KUFImport, rest);
    if (kind == "ekif") return ebook('2', rest);
    if (kind == "ekuf") return ebook('1', rest);
    if (kind == "pdv") return pdv(rest);
    return badArguments("xlsx", kBookUsage,
                        kind.empty() ? "which workbook? kif, kuf, kuf1, kuf2, ekif, ekuf or pdv"
                                     : "unknown workbook \"" + kind + "\"; kif, kuf, kuf1, kuf2, ekif, ekuf or pdv");
}

Register xlsx({"xlsx", kBookUsage, xlsxHelp(), run});

} // namespace

} // namespace tolvera::cli
