#include "ebooks/ebook_forms.h"

#include <cstdlib>

#include "base/text.h"

namespace tolvera::ebooks {

std::string twoDigits(int v) {
    std::string s = std::to_string(v);
    if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
    return s;
}

void appendDate(std::string& out, Date d) {
    if (d.isNull()) return;
    const int y = d.year(), m = d.month(), day = d.day();
    const char b[10] = {char('0' + y / 1000 % 10), char('0' + y / 100 % 10), char('0' + y / 10 % 10), char('0' + y % 10), '-',
                        char('0' + m / 10), char('0' + m % 10), '-', char('0' + day / 10), char('0' + day % 10)};
    out.append(b, 10);
}

std::string dateForm(Date d) {
    std::string s;
    appendDate(s, d);
    return s;
}

void appendAmount(std::string& out, Decimal d) {
    const std::int64_t c = d.cents();
    std::uint64_t v = c < 0 ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
    char b[24];
    char* e = b + sizeof b;
    char* p = e;
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    if (c < 0) *--p = '-';
    out.append(p, static_cast<std::size_t>(e - p));
}

std::string trimmed(std::string_view cp1250) {
    std::string s(trimBoth(cp1250));
    bool broken = false;
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ', broken = true;
    if (broken) s = std::string(trimBoth(s));
    return s;
}

bool commaForSeparator(std::string& text) {
    bool had = false;
    for (char& c : text)
        if (c == ';') c = ',', had = true;
    return had;
}

std::string periodText(Date first) {
    if (first.isNull()) return "0000";
    return twoDigits(first.year() % 100) + twoDigits(first.month());
}

std::string timeText(int h, int m, int s) { return twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(s); }

void Total::add(Decimal d) {
    // A record amount holds at most 13 digits, far below what lo_ can take
    // on top of a limb, so the sum below cannot overflow.
    lo_ += d.cents();
    hi_ += lo_ / kBase;
    lo_ %= kBase;
    if (hi_ > 0 && lo_ < 0) { --hi_; lo_ += kBase; }
    if (hi_ < 0 && lo_ > 0) { ++hi_; lo_ -= kBase; }
}

std::string Total::text() const {
    if (hi_ == 0) return Decimal::fromCents(lo_).plain();
    // Both limbs carry the same sign here.
    std::string low = std::to_string(std::llabs(lo_));
    low.insert(0, 17 - low.size(), '0');
    std::string cents = std::to_string(std::llabs(hi_)) + low;
    std::string s = hi_ < 0 ? "-" : "";
    s += cents.substr(0, cents.size() - 2);
    s += '.';
    s += cents.substr(cents.size() - 2);
    return s;
}

} // namespace tolvera::ebooks
