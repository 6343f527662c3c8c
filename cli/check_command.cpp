// tolvera-cli check: an e-KIF or e-KUF file checked before it is handed in.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"
#include "ebooks/ebook_check.h"

namespace tolvera::cli {

namespace {

int run(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].empty() || args[0].starts_with("--"))
        return badArguments("check", "check FILE.csv", args.empty() ? "no file named" : "one file, and nothing else");
    const std::filesystem::path file(std::u8string(args[0].begin(), args[0].end()));
    const ebooks::CheckReport r = ebooks::checkEbook(file);
    if (!r.read) {
        std::cerr << r.readError << "\n";
        return 1;
    }
    for (const auto& f : r.findings) std::cout << ebooks::describe(f) << "\n";
    std::cerr << (r.book ? r.book->name : "E-knjiga") << ", " << ebooks::lineCount(r.lines) << ", "
              << ebooks::lineCount(r.invoiceLines) << " faktura: " << ebooks::errorCount(r.errors) << ", "
              << ebooks::warningCount(r.warnings);
    if (r.findings.size() < static_cast<std::size_t>(r.errors + r.warnings))
        std::cerr << " (ispisano prvih " << r.findings.size() << ")";
    std::cerr << "\n";
    return r.errors ? 1 : 0;
}

Register check({"check", "check FILE.csv",
                "checks an e-KIF or e-KUF file (the kind from its header) as the tax\n"
                "administration reads it: its structure, header, invoice lines and closing\n"
                "line. Prints every finding on stdout, one a line, errors first, with its\n"
                "line, field and value; a summary goes to stderr.\n" +
                    exitCodes("the file holds no error", "it holds an error or cannot be read"),
                run});

} // namespace

} // namespace tolvera::cli
