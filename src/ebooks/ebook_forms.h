#pragma once
// The text forms of the e-book lines, the running totals and the line
// assembly shared by the e-KIF and e-KUF writers. Texts are Windows-1250.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/date.h"
#include "base/decimal.h"

namespace tolvera::ebooks {

// The forms below, appended to `out`: the hot path builds one line with
// no text of its own per field.
void appendAmount(std::string& out, Decimal d);
void appendDate(std::string& out, Date d);

// "03" for 3; a value of three digits or more is written whole.
std::string twoDigits(int v);
// yyyy-mm-dd; an empty date is an empty field.
std::string dateForm(Date d);
// "-80.00", "1234567.89": no grouping; never cut, however wide.
inline std::string amount(Decimal d) {
    std::string s;
    appendAmount(s, d);
    return s;
}
// Leading and trailing blanks removed. A line break inside a stored text
// would split the line in two, so it is written as a blank.
std::string trimmed(std::string_view cp1250);
// The portal takes no ';' inside a value: each is written as ','. Whether
// the text had one.
bool commaForSeparator(std::string& text);
// YYMM of the period's first day: "1203" for March 2012; "0000" for no date.
std::string periodText(Date first);
// hh:mm:ss on the 24-hour clock.
std::string timeText(int h, int m, int s);

// A column total: exact however many amounts are added and however large
// they are (two limbs of hundredths, base 10^17).
class Total {
public:
    void add(Decimal d);
    std::string text() const; // amount form
private:
    static constexpr std::int64_t kBase = 100000000000000000LL; // 10^17
    std::int64_t hi_ = 0, lo_ = 0;
};

// Fields joined by ";", no quoting, nothing after the last. The line keeps
// where each field ends, so that its fields can be told apart even when a
// text holds a ';'.
class Line {
public:
    static constexpr int kMaxFields = 24;
    explicit Line(std::string_view kind) : s_(kind) { mark(); }
    Line& operator<<(std::string_view field) {
        s_ += ';';
        s_ += field;
        mark();
        return *this;
    }
    Line& amount(Decimal d) {
        s_ += ';';
        appendAmount(s_, d);
        mark();
        return *this;
    }
    Line& date(Date d) {
        s_ += ';';
        appendDate(s_, d);
        mark();
        return *this;
    }
    void reserve(std::size_t n) { s_.reserve(n); }
    const std::string& str() const { return s_; }
    int fields() const { return n_ < kMaxFields ? n_ : kMaxFields; }
    // Field k, from 1 to fields(), as written.
    std::string_view field(int k) const {
        const std::uint32_t b = k == 1 ? 0 : ends_[k - 2] + 1;
        return std::string_view(s_).substr(b, ends_[k - 1] - b);
    }
private:
    std::string s_;
    std::uint32_t ends_[kMaxFields] = {};
    int n_ = 0;
    void mark() {
        if (n_ < kMaxFields) ends_[n_] = static_cast<std::uint32_t>(s_.size());
        ++n_;
    }
};

} // namespace tolvera::ebooks
