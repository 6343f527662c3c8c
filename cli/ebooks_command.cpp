// tolvera-cli ekif / ekuf: one electronic book of one company and period,
// written into the e-book folder like the electronic books window does.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/selection_args.h"
#include "cli/options.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "ebooks/ebook_output.h"
#include "ebooks/ebook_written_check.h"
#include "ebooks/ebooks.h"
#include "processing/period.h"

namespace tolvera::cli {

namespace {

// Appended to the command name, so ekif and ekuf share one usage text, both in their registration
// and in the call to ebookRun.
const char* const kArguments =
    " --company N --from DD.MM.YYYY --to DD.MM.YYYY --file NN [--encoding utf-8|windows-1250]";

// The body of both commands; only the name and the writer function differ. The exit code tells how
// far the run got: 2 for unusable arguments, 1 for an unknown company or a book that was not
// written, 3 for a written book in which the check found errors, else 0.
int run(const std::string& name, const std::vector<std::string>& args,
        EbookResult (*writer)(Station&, const EbookParams&)) {
    Options opt(args, {"--company", "--from", "--to", "--file"}, {"--encoding"});
    const std::optional<EbookParams> p = ebookRun(name, name + kArguments, opt);
    if (!p) return 2;
    Station st(".");
    // The company is read twice, here and by the run: one open serves both.
    OpenForRun company(st.PPO);
    // The company code comes from the global selection G1, not from p. An unknown company ends the
    // run before the writer is called.
    if (!companyKnown(name, st, G1.W1_PRE)) return 1;
    EbookResult r = writer(st, *p);
    if (!r.written) return 1;
    // The same check as `tolvera-cli check`, on the file just written.
    const ebooks::WrittenCheck check = ebooks::checkWrittenEbook(r);
    // Findings go to stderr and paths to stdout, so a script can read the paths alone. Both are
    // printed even when the result is 3.
    for (const auto& m : check.messages) std::cerr << m << "\n";
    for (const auto& f : r.files) std::cout << ebooks::pathText(f) << "\n";
    // Only errors change the exit code; messages with an error count of zero still end in 0.
    return check.errors ? 3 : 0;
}

// This is a printf format whose single %s takes the name of the book, so a literal percent sign
// added here must be written as two.
const char* const kHelp =
    "writes the %s of company N\n"
    "for the period (both days included) into the e-book folder\n"
    "(TOLVERA_FOLDER, else ~/Tolvera or C:\\Tolvera\\); file number NN is 0..99.\n"
    "The file's text is UTF-8, as the tax administration's portal takes it;\n"
    "--encoding windows-1250 writes the old form. Without --encoding, the\n"
    "choice of the e-books window (Tolvera1.INI, [TolveraExport] Kodiranje).\n"
    "A file holds at most 5 MB: a larger period goes on in the next file\n"
    "numbers, each file with its own header and closing line.\n"
    "Prints the path of each file written, one a line; warnings go to stderr,\n"
    "followed by the findings of the check of each file (see check).\n";

// snprintf cuts whatever does not fit in buf, without notice, so a longer kHelp needs a larger
// buffer. The third text given to exitCodes adds the clause for exit code 3.
std::string help(const char* book) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, kHelp, book);
    return std::string(buf) + exitCodes("every file was written and holds no error",
                                        "nothing was written (the company is unknown, or a file cannot be written)",
                                        "it was written but holds an error: not fit to hand in");
}

// The name given to run should stay the same as the registered one, since it heads the messages
// and the usage line.
Register ekif({"ekif", std::string("ekif") + kArguments, help("e-KIF (outgoing invoices)"),
               [](const std::vector<std::string>& a) { return run("ekif", a, FormiranjeEKIF); }});
Register ekuf({"ekuf", std::string("ekuf") + kArguments, help("e-KUF (incoming invoices)"),
               [](const std::vector<std::string>& a) { return run("ekuf", a, FormiranjeEKUF); }});

} // namespace

} // namespace tolvera::cli
