#include "dictionary/csv_format.h"

namespace tolvera {

CsvReader::CsvReader(std::string_view text) : text_(text), bomChecked_(true) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3; // a byte-order mark, as spreadsheets write it
}

CsvReader::CsvReader(std::istream& in, std::size_t block) : in_(&in), block_(block > 0 ? block : 1) {}

bool CsvReader::more() {
    if (!in_) return false;
    // What was read already goes; the record being read moves to the front.
    buf_.erase(0, pos_);
    pos_ = 0;
    const std::size_t had = buf_.size();
    buf_.resize(had + block_);
    in_->read(buf_.data() + had, static_cast<std::streamsize>(block_));
    const auto got = static_cast<std::size_t>(in_->gcount());
    buf_.resize(had + got);
    text_ = buf_;
    if (got < block_) {
        if (in_->bad()) readFailed_ = true;
        in_ = nullptr; // the end of the stream: the buffer holds the rest
    }
    if (!bomChecked_ && (buf_.size() >= 3 || !in_)) {
        bomChecked_ = true;
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    }
    return true;
}

bool CsvReader::next(std::vector<std::string>& fields) {
    for (;;) {
        std::size_t count = 0;
        const std::size_t start = pos_;
        const int line = lineNo_;
        const Parse r = parse(fields, count);
        if (r == Parse::NeedMore) {
            // The record goes on beyond the block: read again from its start,
            // unless it is longer already than any record can be (a file of
            // one endless line must not fill the memory).
            pos_ = start;
            lineNo_ = line;
            if (text_.size() - start > kLongestRecord) {
                recordLine_ = line;
                error_ = "the line is longer than " + std::to_string(kLongestRecord) +
                         " bytes, more than any record can be; the file is not read further";
                in_ = nullptr;
                buf_.clear();
                text_ = {};
                pos_ = 0;
                fields.clear();
                return true;
            }
            if (!more()) return false; // cannot happen: NeedMore only while the stream lasts
            continue;
        }
        fields.resize(count);
        return r == Parse::Record;
    }
}

CsvReader::Parse CsvReader::parse(std::vector<std::string>& fields, std::size_t& count) {
    error_.clear();
    if (!bomChecked_) return Parse::NeedMore;
    const std::size_t size = text_.size();
    // Skip lines that hold nothing.
    while (pos_ < size && (text_[pos_] == '\n' || text_[pos_] == '\r')) {
        if (text_[pos_] == '\r') {
            if (pos_ + 1 >= size && !whole()) return Parse::NeedMore;
            if (pos_ + 1 < size && text_[pos_ + 1] == '\n') ++pos_;
        }
        ++pos_;
        ++lineNo_;
    }
    if (pos_ >= size) return whole() ? Parse::End : Parse::NeedMore;
    recordLine_ = lineNo_;

    // The next value's string, kept from the record before.
    auto value = [&]() -> std::string& {
        if (count == fields.size()) fields.emplace_back();
        std::string& v = fields[count++];
        v.clear();
        return v;
    };
    bool short_ = false; // the block ended inside the record
    auto endOfLine = [&](std::size_t& p) {
        // At '\r' or '\n': consumes the line end. Returns false otherwise.
        if (p >= size) return true;
        if (text_[p] == '\r') {
            if (p + 1 >= size && !whole()) {
                short_ = true;
                return true;
            }
            ++p;
            if (p < size && text_[p] == '\n') ++p;
        } else if (text_[p] == '\n') {
            ++p;
        } else {
            return false;
        }
        ++lineNo_;
        return true;
    };

    std::size_t p = pos_;
    for (;;) {
        std::string& v = value();
        if (p < size && text_[p] == '"') {
            ++p;
            bool closed = false;
            while (p < size) {
                char c = text_[p];
                if (c == '"') {
                    if (p + 1 >= size && !whole()) return Parse::NeedMore;
                    if (p + 1 < size && text_[p + 1] == '"') {
                        v += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    closed = true;
                    break;
                }
                if (c == '\r' && p + 1 >= size && !whole()) return Parse::NeedMore;
                if (c == '\n' || (c == '\r' && !(p + 1 < size && text_[p + 1] == '\n'))) ++lineNo_;
                // The run up to the next quote at once.
                const std::size_t q = text_.find_first_of("\"\r\n", p + 1);
                const std::size_t e = q == std::string_view::npos ? size : q;
                if (c == '\r' || c == '\n') {
                    v += c;
                    ++p;
                } else {
                    v.append(text_.data() + p, e - p);
                    p = e;
                }
            }
            if (!closed) {
                if (!whole()) return Parse::NeedMore;
                error_ = "a quoted value is not closed";
                pos_ = size;
                return Parse::Record;
            }
            if (p >= size && !whole()) return Parse::NeedMore;
            if (p < size && text_[p] != ';' && text_[p] != '\r' && text_[p] != '\n') {
                error_ = "text after the closing quote of a value";
                // Go on at the next line end.
                while (p < size && text_[p] != '\r' && text_[p] != '\n') ++p;
                if (p >= size && !whole()) return Parse::NeedMore;
                endOfLine(p);
                if (short_) return Parse::NeedMore;
                pos_ = p;
                return Parse::Record;
            }
        } else {
            std::size_t e = p;
            while (e < size && text_[e] != ';' && text_[e] != '\r' && text_[e] != '\n') ++e;
            if (e >= size && !whole()) return Parse::NeedMore;
            v.assign(text_.data() + p, e - p);
            p = e;
        }
        if (p < size && text_[p] == ';') {
            ++p;
            continue;
        }
        endOfLine(p);
        if (short_) return Parse::NeedMore;
        pos_ = p;
        return Parse::Record;
    }
}

bool csvNeedsQuotes(std::string_view value) {
    // One look a byte (find_first_of looks up each byte in the set).
    for (char c : value)
        if (c == ';' || c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

void appendCsvValue(std::string& out, std::string_view value) {
    if (!csvNeedsQuotes(value)) {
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
