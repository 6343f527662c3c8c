/*
 * Holds the usage lines of the xlsx command's three forms and the function that builds its help
 * text. The help describes the printed books first and sets the e-book and VAT lines into the
 * text, each followed by its own description. The line for the books is not repeated there, as the
 * command registers it beside the help.
 */
#pragma once
// The words of tolvera-cli xlsx, shown by --help both where the command
// writes the workbooks itself and where it hands them to tolvera-cli-xlsx.
#include <string>

#include "cli/command.h"

namespace tolvera::cli {

inline constexpr const char* kXlsxBookUsage =
    "xlsx kif|kuf|kuf1|kuf2 --company N --from DD.MM.YYYY --to DD.MM.YYYY [--ordinal N] --out FILE.xlsx";
inline constexpr const char* kXlsxEbookUsage =
    "xlsx ekif|ekuf --company N --from DD.MM.YYYY --to DD.MM.YYYY --file NN --out FILE.xlsx";
inline constexpr const char* kXlsxPdvUsage = "xlsx pdv --company N --office N --from DD.MM.YYYY --to DD.MM.YYYY --out FILE.xlsx";

// Neighbouring literals are joined before any + applies, so the first + has a literal on its left
// and needs the std::string on its right. The usage lines are shared with the bad-argument
// messages and start at xlsx, which is why the program's name is added here.
inline std::string xlsxHelp() {
    return "writes a printed book of company N for the period as an Excel workbook:\n"
           "the rows the printout prints, in its order, under its column headings,\n"
           "with the totals row (kif, kuf, kuf1, kuf2 as for print).\n"
           "\n"
           "tolvera-cli " + std::string(kXlsxEbookUsage) + "\n"
           "the lines the e-KIF or e-KUF would hold (nothing is written to the\n"
           "e-book folder), under the format's field names, with the closing totals.\n"
           "\n"
           "tolvera-cli " + std::string(kXlsxPdvUsage) + "\n"
           "the VAT return, computed as pdv does: its boxes with numbers and labels.\n"
           "\n"
           "Amounts are numbers shown with two decimals, dates are dates, codes are\n"
           "numbers; the heading row stays in view. The file appears only when\n"
           "complete. Prints the file's path and its rows.\n" +
           exitCodes("written", "not (the company is unknown, or the file cannot be written)");
}

} // namespace tolvera::cli
