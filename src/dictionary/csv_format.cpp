#include "dictionary/csv_format.h"

namespace tolvera {

CsvReader::CsvReader(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3; // a byte-order mark, as spreadsheets write it
}

bool CsvReader::next(std::vector<std::string>& fields) {
    fields.clear();
    error_.clear();
    // Skip lines that hold nothing.
    while (pos_ < text_.size() && (text_[pos_] == '\n' || text_[pos_] == '\r')) {
        if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
        ++lineNo_;
    }
    if (pos_ >= text_.size()) return false;
    recordLine_ = lineNo_;

    auto endOfLine = [&](std::size_t& p) {
        // At '\r' or '\n': consumes the line end. Returns false otherwise.
        if (p >= text_.size()) return true;
        if (text_[p] == '\r') {
            ++p;
            if (p < text_.size() && text_[p] == '\n') ++p;
        } else if (text_[p] == '\n') {
            ++p;
        } else {
            return false;
        }
        ++lineNo_;
        return true;
    };

    std::size_t p = pos_;
    std::string value;
    for (;;) {
        value.clear();
        if (p < text_.size() && text_[p] == '"') {
            ++p;
            bool closed = false;
            while (p < text_.size()) {
                char c = text_[p];
                if (c == '"') {
                    if (p + 1 < text_.size() && text_[p + 1] == '"') {
                        value += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    closed = true;
                    break;
                }
                if (c == '\n' || (c == '\r' && !(p + 1 < text_.size() && text_[p + 1] == '\n'))) ++lineNo_;
                value += c;
                ++p;
            }
            if (!closed) {
                error_ = "a quoted value is not closed";
                fields.push_back(std::move(value));
                pos_ = text_.size();
                return true;
            }
            if (p < text_.size() && text_[p] != ';' && text_[p] != '\r' && text_[p] != '\n') {
                error_ = "text after the closing quote of a value";
                fields.push_back(std::move(value));
                // Go on at the next line end.
                while (p < text_.size() && text_[p] != '\r' && text_[p] != '\n') ++p;
                endOfLine(p);
                pos_ = p;
                return true;
            }
        } else {
            std::size_t e = p;
            while (e < text_.size() && text_[e] != ';' && text_[e] != '\r' && text_[e] != '\n') ++e;
            value.assign(text_.substr(p, e - p));
            p = e;
        }
        fields.push_back(value);
        if (p < text_.size() && text_[p] == ';') {
            ++p;
            continue;
        }
        endOfLine(p);
        pos_ = p;
        return true;
    }
}

void appendCsvValue(std::string& out, std::string_view value) {
    if (value.find_first_of(";\"\r\n") == std::string_view::npos) {
        out += value;
        return;
    }
    out += '"';
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void appendCsvRecord(std::string& out, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ';';
        appendCsvValue(out, values[i]);
    }
    out += "\r\n";
}

} // namespace tolvera
