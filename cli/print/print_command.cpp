// tolvera-cli print: a printed book or the printed VAT return, written to a
// PDF file without a display. The pages are those the preview shows.
#include <QGuiApplication>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"
#include "cli/print_help.h"
#include "cli/selection_args.h"
#include "cli/vat_return_run.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "processing/book_pages.h"
#include "shell/print/pdf_file.h"
#include "vat/vat_pages.h"

namespace tolvera::cli {

namespace {

// Drawing text needs Qt's font machinery, which lives in a GUI application;
// without a display it runs on the offscreen platform.
std::unique_ptr<QGuiApplication> guiApplication() {
#ifndef _WIN32
    // Must be set before the application object is made, as Qt picks its platform then. A value
    // already in the environment is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Qt's notes on its own state (no runtime folder, a painter that could
    // not start) are no news here: each failure has its message below.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        // Warnings and notes are dropped, critical and fatal messages are passed on. The handler
        // is global and stays in place for the rest of the process.
        if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << msg.toStdString() << "\n";
    });
    // QGuiApplication keeps references to argc and argv, which must stay valid as long as it
    // exists; locals would be gone when this function returns. The array name gives argv the
    // writable characters it expects.
    static int argc = 1;
    static char name[] = "tolvera-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

// The common end of both reports: refusal, drawing, message and exit code. A refusal is reported
// before Qt is started, and c.pages is only touched once ok() holds.
int write(const report::Collected& c, const std::string& file, const std::string& title) {
    if (!c.ok()) {
        std::cerr << c.refusal << "\n";
        return 1;
    }
    // Held until the function returns, because writePdf needs a living application to draw text.
    auto app = guiApplication();
    // An empty string means success; otherwise it is the reason.
    const std::string error = report::writePdf(*c.pages, file, title);
    if (!error.empty()) {
        std::cerr << "tolvera-cli print: " << error << "\n";
        return 1;
    }
    const int n = c.pages->pageCount();
    std::cout << file << ": " << n << (n == 1 ? " page" : " pages") << "\n";
    return 0;
}

// Serves the four book printouts; book selects the pages, kind only appears in the document title.
// All arguments are checked before the station is opened.
int printBook(BookPrintout book, const std::string& kind, const std::vector<std::string>& args) {
    auto usage = [](const std::string& why) { return badArguments("print", kPrintBookUsage, why); };
    Options opt(args, {"--company", "--from", "--to", "--pdf"}, {"--page", "--ordinal"});
    if (!selectPeriod("print", kPrintBookUsage, opt)) return 2;
    // The numbers the period query takes: a page up to 6 digits, an ordinal up to 8.
    auto number = [&](const char* name, long long max) -> std::optional<std::int32_t> {
        // A number not given counts as 1, whereas a given 0 is an error: without --page printing
        // starts at page 1, "--page 12" gives 12 and "--page 0" gives nullopt. Both limits fit in
        // 32 bits, so the cast is exact.
        if (!opt.has(name)) return 1;
        auto n = wholeNumber(opt[name], max);
        if (!n || *n == 0) return std::nullopt;
        return static_cast<std::int32_t>(*n);
    };
    auto page = number("--page", 999999);
    if (!page) return usage("first page \"" + opt["--page"] + "\" must be 1..999999");
    auto ordinal = number("--ordinal", 99999999);
    if (!ordinal) return usage("first ordinal \"" + opt["--ordinal"] + "\" must be 1..99999999");

    // Page and ordinal travel through the global selection. They have to be there before
    // PrintoutSettings::fromSelection(), which takes no arguments.
    G1.W1_BRSTR = *page;
    G1.W1_ODBRI = *ordinal;
    Station st(".");
    if (!companyKnown("print", st, G1.W1_PRE)) return 1;
    const PrintoutSettings s = PrintoutSettings::fromSelection();
    report::Collected c = collectBookPages(st, book, s);
    return write(c, opt["--pdf"], std::string(procedureName(book)) + " " + kind + " " + s.period.from.dmy() + " - " +
                                      s.period.to.dmy());
}

// Unlike a book, the return is computed first and its pages are then collected from the same
// station.
int printReturn(const std::vector<std::string>& args) {
    Options opt(args, {"--company", "--office", "--from", "--to", "--pdf"}, {"--due", "--submitted"});
    if (!opt.error().empty()) return badArguments("print", kPrintPdvUsage, opt.error());
    Date due, submitted;
    // Each pair ties an option to the variable it fills, so the assignment through date reaches
    // due or submitted. An option not given leaves its variable as a default Date, and the run
    // goes on.
    for (auto [name, date] : {std::pair{"--due", &due}, std::pair{"--submitted", &submitted}}) {
        if (!opt.has(name)) continue;
        auto d = opt.date(name);
        if (!d) return badArguments("print", kPrintPdvUsage, opt.error());
        *date = *d;
    }
    Station st(".");
    PDVPRV rec;
    // Must come before collectVatPages. A code other than 0 ends the command without a PDF; rec is
    // not read here afterwards.
    if (int code = computeReturn("print", kPrintPdvUsage, opt, st, rec)) return code;
    // Set before VatPrintSettings::fromSelection(), which has no other way to receive the two
    // dates from this function.
    G1.W1_DAT = due;
    G1.W1_DAP = submitted;
    report::Collected c = collectVatPages(st, VatPrintSettings::fromSelection());
    return write(c, opt["--pdf"], "PDVPRV Report");
}

int run(const std::vector<std::string>& args) {
    const std::string kind = args.empty() ? std::string() : args[0];
    // The first argument names the report and the rest are its options. With no arguments begin()
    // + 1 would lie past the end, so the empty range is built from begin() instead.
    const std::vector<std::string> rest(args.empty() ? args.begin() : args.begin() + 1, args.end());
    if (kind == "kif") return printBook(BookPrintout::KIF, kind, rest);
    if (kind == "kuf") return printBook(BookPrintout::KUF, kind, rest);
    if (kind == "kuf1") return printBook(BookPrintout::KUFDomestic, kind, rest);
    if (kind == "kuf2") return printBook(BookPrintout::KUFImport, kind, rest);
    if (kind == "pdv") return printReturn(rest);
    // Reached both without a report name and with an unknown one; the two differ only in the
    // reason given, and both return 2.
    return badArguments("print", kPrintBookUsage,
                        kind.empty() ? "which report? kif, kuf, kuf1, kuf2 or pdv"
                                     : "unknown report \"" + kind + "\"; kif, kuf, kuf1, kuf2 or pdv");
}

Register print({"print", kPrintBookUsage, printHelp(), run});

} // namespace

} // namespace tolvera::cli
