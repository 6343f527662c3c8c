#pragma once
// The CSV form of tolvera-cli: fields separated by ';', a value quoted as
// RFC 4180 does when it holds ';', '"' or a line break, UTF-8 text.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvera {

// Reads one record at a time from a whole text. A quoted value may hold
// line breaks; they are kept as written.
class CsvReader {
public:
    explicit CsvReader(std::string_view text);

    // False at the end of the text. Lines holding nothing are skipped.
    // On a malformed record (a quote not closed, text after a closing quote)
    // returns true with error() set; the reader then goes on at the next line.
    bool next(std::vector<std::string>& fields);
    // The line on which the record last read starts (1 for the first).
    int line() const { return recordLine_; }
    const std::string& error() const { return error_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int lineNo_ = 1;
    int recordLine_ = 0;
    std::string error_;
};

// Appends one value, quoted when it must be.
void appendCsvValue(std::string& out, std::string_view value);
// Appends a whole record with its line end (CR LF).
void appendCsvRecord(std::string& out, const std::vector<std::string>& values);

} // namespace tolvera
