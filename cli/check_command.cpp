// tolvera-cli check: an e-KIF or e-KUF file checked before it is handed in.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"
#include "ebooks/ebook_check.h"

namespace tolvera::cli {

namespace {

// Parses the arguments of the check command, hands one file to ebooks::checkEbook and turns its
// report into output and an exit code. Findings go to stdout, while the summary and a failure to
// read go to stderr, so the list can be redirected alone. The registration at the end ties run to
// the command's name when the program starts.
const char* const kUsage = "check [--encoding utf-8|windows-1250] FILE.csv";

int run(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
    EbookEncoding encoding = EbookEncoding::Utf8;
    // The option counts only in first place: "FILE.csv --encoding utf-8" leaves three arguments
    // and is refused below.
    if (!args.empty() && args[0] == "--encoding") {
        // The size is tested before args[1] is read, so a lone "--encoding" ends in the error
        // message with an empty value.
        const auto e = args.size() > 1 ? parseEncoding(args[1]) : std::nullopt;
        if (!e)
            return badArguments("check", kUsage,
                                "encoding \"" + (args.size() > 1 ? args[1] : std::string()) +
                                    "\" must be utf-8 or windows-1250");
        encoding = *e;
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 1 || args[0].empty() || args[0].starts_with("--"))
        return badArguments("check", kUsage, args.empty() ? "no file named" : "one file, and nothing else");
    // Going through char8_t makes the path's bytes count as UTF-8 on every platform, not as the
    // system's narrow encoding.
    const std::filesystem::path file(std::u8string(args[0].begin(), args[0].end()));
    const ebooks::CheckReport r = ebooks::checkEbook(file, encoding);
    if (!r.read) {
        std::cerr << r.readError << "\n";
        return 1;
    }
    for (const auto& f : r.findings) std::cout << ebooks::describe(f) << "\n";
    std::cerr << (r.book ? r.book->name : "E-knjiga") << ", " << ebooks::lineCount(r.lines) << ", "
              << ebooks::lineCount(r.invoiceLines) << " faktura: " << ebooks::errorCount(r.errors) << ", "
              << ebooks::warningCount(r.warnings);
    // The counts may exceed the findings kept: with 1200 errors, 30 warnings and 1000 findings the
    // summary adds "(ispisano prvih 1000)".
    if (r.findings.size() < static_cast<std::size_t>(r.errors + r.warnings))
        std::cerr << " (ispisano prvih " << r.findings.size() << ")";
    std::cerr << "\n";
    // Warnings alone still give 0.
    return r.errors ? 1 : 0;
}

Register check({"check", kUsage,
                "checks an e-KIF or e-KUF file (the kind from its header) as the tax\n"
                "administration's portal reads it: its name, size (at most 5 MB), structure,\n"
                "header, invoice lines and closing line. The text is UTF-8, as the portal\n"
                "takes it; --encoding windows-1250 checks a file of the old form.\n"
                "Prints every finding on stdout, one a line, errors first, with its\n"
                "line, field and value (control bytes as \\x1b, a long value cut); a\n"
                "summary goes to stderr.\n" +
                    exitCodes("the file holds no error", "it holds an error or cannot be read"),
                run});

} // namespace

} // namespace tolvera::cli
