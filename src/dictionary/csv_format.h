#pragma once
// The CSV form of tolvera-cli: fields separated by ';', a value quoted as
// RFC 4180 does when it holds ';', '"' or a line break, UTF-8 text.
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace tolvera {

// Reads one record at a time, from a whole text or from a stream. A quoted
// value may hold line breaks; they are kept as written.
class CsvReader {
public:
    // Longer than any record of any file can be, blanks around its values
    // and quotes included, by far (the longest record is under 2 KB).
    static constexpr std::size_t kLongestRecord = std::size_t{1} << 20;

    explicit CsvReader(std::string_view text);
    // From a stream, read a block at a time as records are asked for: only
    // the block and the record being read are held, however large the file.
    // `block` is the bytes read at a time.
    explicit CsvReader(std::istream& in, std::size_t block = std::size_t{1} << 20);

    // False at the end of the text. Lines holding nothing are skipped.
    // On a malformed record (a quote not closed, text after a closing quote)
    // returns true with error() set; the reader then goes on at the next line.
    // A record from a stream that grows past kLongestRecord bytes is refused
    // as soon as it is that long (true with error() set), and the reader
    // stops: nothing after it is read.
    // `fields` keeps its strings from record to record.
    bool next(std::vector<std::string>& fields);
    // The line on which the record last read starts (1 for the first).
    int line() const { return recordLine_; }
    const std::string& error() const { return error_; }
    // The stream could not be read to its end (not a malformed record).
    bool readFailed() const { return readFailed_; }

private:
    enum class Parse { Record, End, NeedMore };
    Parse parse(std::vector<std::string>& fields, std::size_t& count);
    bool more(); // the stream's next block; false at its end
    bool whole() const { return !in_; } // the text ends where the buffer ends

    std::istream* in_ = nullptr;
    std::size_t block_ = 0;
    std::string buf_;
    std::string_view text_;
    std::size_t pos_ = 0;
    int lineNo_ = 1;
    int recordLine_ = 0;
    bool bomChecked_ = false;
    bool readFailed_ = false;
    std::string error_;
};

// Whether a value must be quoted: it holds ';', '"' or a line break.
bool csvNeedsQuotes(std::string_view value);
// Appends one value, quoted when it must be.
void appendCsvValue(std::string& out, std::string_view value);
// Appends a whole record with its line end (CR LF).
void appendCsvRecord(std::string& out, const std::vector<std::string>& values);

} // namespace tolvera
