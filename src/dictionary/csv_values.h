#pragma once
// One value of a record in its CSV form, and the problems an import reports.
#include <optional>
#include <string>
#include <string_view>

#include "dictionary/layout.h"

namespace tolvera {

// One refused line: where, which field (or key) and value, and why.
struct CsvProblem {
    int line = 0;          // 0 when it concerns no line (an unknown label)
    std::string field;     // "KU_RED", or the key's written name for a duplicate
    std::string value;     // as written in the CSV (UTF-8)
    std::string reason;
    std::string text() const;
};

// Puts the CSV text of one value into the record; the reason when it can't
// (nothing in the record is then changed).
std::optional<std::string> parseCsvValue(const FieldDesc& f, std::string_view utf8, void* record);
// The CSV text of one value of the record.
std::string formatCsvValue(const FieldDesc& f, const void* record);
// The same added to `out`, not yet quoted (see appendCsvValue).
void appendCsvText(std::string& out, const FieldDesc& f, const void* record);

// What a CSV value of the field looks like, for a newcomer writing one:
// "text of up to 20 characters", "amount, up to 11 digits before the point".
std::string csvValueForm(const FieldDesc& f);

// Whether a file can be imported and exported, and why not: only the keyed
// files can (the memory table ends with the program, the e-book work files
// belong to the e-book writers).
std::optional<std::string> csvRefusal(const Layout& l);

} // namespace tolvera
