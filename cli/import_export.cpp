// tolvera-cli import / export: whole files as CSV, in the current directory.
#include <algorithm>
#include <filesystem>
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"
#include "dictionary/csv_transfer.h"
#include "dictionary/station.h"

namespace tolvera::cli {
namespace {

// Checks the arguments, then the label, then the file, and opens the station only when all three
// are in order. The first two end in 2, the rest in 1.
int runImport(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::cerr << "usage: tolvera-cli import LABEL FILE.csv\n";
        return 2;
    }
    const std::string label = upper(args[0]);
    if (auto why = csvLabelProblem(label)) return badArguments("import", "import LABEL FILE.csv", *why);
    const std::string& name = args[1];
    // The name arrives as UTF-8, and going through u8string makes the path read it as such on
    // every platform; a plain string would be taken in the system's code page on Windows. Binary
    // mode hands the line ends to importCsv unchanged.
    std::ifstream in(std::filesystem::path(std::u8string(name.begin(), name.end())), std::ios::binary);
    if (!in) {
        std::cerr << "tolvera-cli import: cannot read " << args[1] << "\n";
        return 1;
    }

    // The file is read as its records go in, a block at a time.
    Station st(".");
    CsvImportResult r = importCsv(st, label, in);
    // Tested before r.ok(), so that a read error in the middle of the file is reported as that and
    // not as faults in its lines.
    if (in.bad()) { // nothing was stored
        std::cerr << "tolvera-cli import: cannot read " << args[1] << "\n";
        return 1;
    }
    if (!r.ok()) {
        for (const auto& p : r.problems) std::cerr << args[1] << ": " << p.text() << "\n";
        // Lines beyond the listed problems are only counted, so a file that is wrong throughout
        // does not flood the terminal.
        if (r.moreBadLines > 0)
            std::cerr << args[1] << ": and " << r.moreBadLines << (r.moreBadLines == 1 ? " more line" : " more lines")
                      << " with problems, not listed (only the first " << kCsvProblemsListed << " problems are)\n";
        std::cerr << "tolvera-cli import: nothing was stored in " << label << "\n";
        return 1;
    }
    std::cout << label << ": " << r.stored << (r.stored == 1 ? " record" : " records") << " imported\n";
    return 0;
}

// The records go straight to standard output, so every message here has to go to stderr or it
// would end up in the CSV.
int runExport(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << "usage: tolvera-cli export LABEL\n";
        return 2;
    }
    const std::string label = upper(args[0]);
    if (auto why = csvLabelProblem(label)) return badArguments("export", "export LABEL", *why);
    Station st(".");
    // A returned problem means failure. Standard output may by then hold some of the records, so a
    // caller must go by the exit code and not by the presence of output.
    if (auto p = exportCsv(st, label, std::cout)) {
        std::cerr << "tolvera-cli export: " << p->text() << "\n";
        return 1;
    }
    // Not yet the final word: finish in main flushes standard output afterwards and turns this 0
    // into 1 when the output was lost.
    return 0;
}

const Register importCommand{{
    "import",
    "import LABEL FILE.csv",
    "Adds the records of FILE.csv to the file LABEL (e.g. KUFPED), all or nothing.\n"
    "Header row: field names as \"tolvera-cli fields LABEL\" lists them, without\n"
    "the file prefix and colon (KU_PRE;KU_RED;..., not KU:KU_PRE), any subset; the\n"
    "others stay blank or 0. Fields separated by ';', quoted where a value holds\n"
    "';', '\"' or a line break; UTF-8; dates dd.mm.yyyy (empty: no date); amounts\n"
    "with a decimal point, no grouping. In an automatically numbered file a blank\n"
    "or 0 code takes the next number. A bad line is reported with its line number,\n"
    "field and value, and nothing is stored.\n" +
        exitCodes("every record was stored", "nothing was stored"),
    runImport,
}};

const Register exportCommand{{
    "export",
    "export LABEL",
    "Prints every record of the file LABEL to standard output as CSV, in\n"
    "primary-key order, in the form that import reads.\n" +
        exitCodes("every record was written out", "not all of them were"),
    runExport,
}};

} // namespace
} // namespace tolvera::cli
