/*
 * Holds the usage lines and the help text of the print command as inline constants, with one
 * function that joins the long text to the exit codes. Nothing here reads arguments, so an option
 * that changes in the command has to be changed in these words by hand.
 */
#pragma once
// The words of tolvera-cli print, shown by --help both where the command
// draws the pages itself and where it hands them to tolvera-cli-print.

#include <string>

#include "cli/command.h"

namespace tolvera::cli {

inline constexpr const char* kPrintBookUsage =
    "print kif|kuf|kuf1|kuf2 --company N --from DD.MM.YYYY --to DD.MM.YYYY [--page N] [--ordinal N] --pdf FILE";
// kPrintHelp spells this form out a second time, broken over two lines, so an option added here
// must be added there too.
inline constexpr const char* kPrintPdvUsage = "print pdv --company N --office N --from DD.MM.YYYY --to DD.MM.YYYY "
                                              "[--due DD.MM.YYYY] [--submitted DD.MM.YYYY] --pdf FILE";
inline constexpr const char* kPrintHelp =
    "writes a printed book of company N for the period (both days included)\n"
    "to the PDF file FILE, laid out as on paper: kif the book of outgoing\n"
    "invoices (by invoice date), kuf the whole book of incoming invoices (by\n"
    "processing date), kuf1 its domestic and kuf2 its import part (by date of\n"
    "receipt). --page and --ordinal give the number of the first page and of\n"
    "the first row (default 1), to go on from a book printed before.\n"
    "\n"
    "tolvera-cli print pdv --company N --office N --from DD.MM.YYYY --to DD.MM.YYYY\n"
    "        [--due DD.MM.YYYY] [--submitted DD.MM.YYYY] --pdf FILE\n"
    "computes the VAT return as pdv does and writes it on the form\n"
    "\"Obrazac P PDV\"; --due prints after \"Dostaviti do:\", --submitted after\n"
    "\"Datum\".\n"
    "\n"
    "The file appears only when complete; it replaces only a PDF, never a data,\n"
    "settings or other file. Prints the file's path and its pages.\n";

// The + joins the two parts only because exitCodes gives a string object; two plain char pointers
// could not be added.
inline std::string printHelp() {
    return kPrintHelp + exitCodes("written", "not (the company is unknown, a report is refused, or the file\n"
                                            "cannot be written or is not a PDF)");
}

} // namespace tolvera::cli
