#pragma once
// Import and export of whole files as CSV (see csv_format.h): a header row of
// field names as in the record layout without the file prefix and colon
// (KU_PRE, not KU:KU_PRE), then one record a line. Dates dd.mm.yyyy (empty
// for no date), amounts with a decimal point and no grouping.
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/csv_values.h"
#include "dictionary/file.h"

namespace tolvera {

struct CsvImportResult {
    std::int64_t stored = 0;
    std::vector<CsvProblem> problems; // the first ones, at most kCsvProblemsListed
    std::int64_t moreBadLines = 0;    // lines with a problem beyond the lines those name
    bool ok() const { return problems.empty(); }
};

// How many problems an import lists; it counts the lines of the rest.
inline constexpr std::size_t kCsvProblemsListed = 100;

// Adds the records of `csv` to the file `label` of the station, all or
// nothing: any problem leaves the file as it was. The header names any
// subset of the fields; the others are blank or 0. In an automatically
// numbered file a blank or 0 code takes the next number. Every line is read
// to the end, so the count of bad lines is whole.
CsvImportResult importCsv(StationBase& st, std::string_view label, std::string_view csv);
// The same from a stream (a file), read a block at a time: the memory an
// import takes does not grow with the file. A stream that can't be read to
// its end stores nothing.
CsvImportResult importCsv(StationBase& st, std::string_view label, std::istream& csv);

// Why import and export do not take `label`: no file has it, or the file
// cannot be transferred (the text and in-memory files); nothing when they do.
std::optional<std::string> csvLabelProblem(std::string_view label);

// Writes every record of the file in primary-key order, header first.
// Returns the problem when the file can't be exported.
std::optional<CsvProblem> exportCsv(StationBase& st, std::string_view label, std::ostream& out);

} // namespace tolvera
