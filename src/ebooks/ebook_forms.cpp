/*
 * Writes dates, amounts, periods and times in the fixed forms of the e-book lines, cleans texts so
 * that they cannot break a line or a field, and keeps exact column totals. The append functions
 * add to the caller's string and leave it unchanged for a null date. Total splits its sum into two
 * limbs, which add() keeps in step for text() to join.
 */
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

void appendAmount(std::string& out, Decimal d) { d.appendPlain(out); }

std::string trimmed(std::string_view cp1250) {
    const std::string_view t = trimBoth(cp1250);
    // Most texts hold no line break: they are copied once.
    if (t.find('\n') == std::string_view::npos && t.find('\r') == std::string_view::npos) return std::string(t);
    std::string s(t);
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    // A line break at either end has become a blank by now, hence the second trim.
    return std::string(trimBoth(s));
}

bool commaForSeparator(std::string& text) {
    std::size_t at = text.find(';');
    if (at == std::string::npos) return false;
    for (; at != std::string::npos; at = text.find(';', at + 1)) text[at] = ',';
    return true;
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
    // Gives both limbs one sign, as text() needs: at 10^17 hundredths, adding -5 makes hi_ 1 and
    // lo_ -5, which becomes hi_ 0 and lo_ 10^17 - 5.
    if (hi_ > 0 && lo_ < 0) { --hi_; lo_ += kBase; }
    if (hi_ < 0 && lo_ > 0) { ++hi_; lo_ -= kBase; }
}

std::string Total::text() const {
    if (hi_ == 0) return Decimal::fromCents(lo_).plain();
    // Both limbs carry the same sign here.
    std::string low = std::to_string(std::llabs(lo_));
    // The low limb keeps its leading zeros: hi_ 1 and lo_ 5 join to 1, sixteen zeros and 5,
    // written as 1000000000000000.05.
    low.insert(0, 17 - low.size(), '0');
    std::string cents = std::to_string(std::llabs(hi_)) + low;
    std::string s = hi_ < 0 ? "-" : "";
    s += cents.substr(0, cents.size() - 2);
    s += '.';
    s += cents.substr(cents.size() - 2);
    return s;
}

} // namespace tolvera::ebooks
