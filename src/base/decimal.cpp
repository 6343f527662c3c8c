/*
 * Does the arithmetic, capacity check, writing and reading of amounts held as a 64-bit count of
 * hundredths, so no step rounds. The operators and fromUnits throw through overflow() when a
 * result does not fit, while parsePlain answers nullopt for a text it cannot take. fits is the
 * test Dec applies before it stores an amount.
 */
#include "base/decimal.h"

#include <charconv>
#include <cstdlib>

namespace tolvera {

namespace {
[[noreturn]] void overflow() { throw ValueError("iznos je prevelik"); }
}

Decimal Decimal::fromUnits(std::int64_t units) {
    std::int64_t c;
    // The largest whole amount that passes is 92233720368547758; one more would not fit once
    // multiplied by 100.
    if (__builtin_mul_overflow(units, std::int64_t{100}, &c)) overflow();
    return fromCents(c);
}

Decimal Decimal::operator+(Decimal o) const {
    std::int64_t r;
    if (__builtin_add_overflow(c_, o.c_, &r)) overflow();
    return fromCents(r);
}

Decimal Decimal::operator-(Decimal o) const {
    std::int64_t r;
    if (__builtin_sub_overflow(c_, o.c_, &r)) overflow();
    return fromCents(r);
}

Decimal Decimal::operator-() const {
    // The lowest 64-bit value has no positive counterpart, so it cannot be negated.
    if (c_ == INT64_MIN) overflow();
    return fromCents(-c_);
}

int Decimal::digits() const {
    // The size is taken in unsigned arithmetic, which also holds for the lowest value, where -c_
    // would overflow.
    std::uint64_t v = c_ < 0 ? 0 - static_cast<std::uint64_t>(c_) : static_cast<std::uint64_t>(c_);
    int n = 0;
    do { ++n; v /= 10; } while (v);
    return n < 3 ? 3 : n; // 0.05 is written 0.05: three digits
}

bool Decimal::fits(int totalDigits) const {
    // A value below 1 needs only its two decimals.
    std::uint64_t v = c_ < 0 ? 0 - static_cast<std::uint64_t>(c_) : static_cast<std::uint64_t>(c_);
    // Unlike digits(), this counts no leading zeros: 0.05 is 5 hundredths and needs one digit, and
    // zero needs none. The sign takes no digit, so five digits hold -999.99 to 999.99.
    int n = 0;
    while (v) { ++n; v /= 10; }
    return n <= totalDigits;
}

std::string Decimal::plain() const {
    std::string s;
    appendPlain(s);
    return s;
}

void Decimal::appendPlain(std::string& out) const {
    const std::uint64_t v = c_ < 0 ? 0 - static_cast<std::uint64_t>(c_) : static_cast<std::uint64_t>(c_);
    char b[24]; // sign, 18 digits, point, 2 decimals
    char* p = b;
    // The sign is written apart because the whole part may be 0: -5 hundredths gives -0.05.
    if (c_ < 0) *p++ = '-';
    p = std::to_chars(p, b + sizeof b, v / 100).ptr;
    *p++ = '.';
    *p++ = static_cast<char>('0' + v % 100 / 10);
    *p++ = static_cast<char>('0' + v % 10);
    out.append(b, static_cast<std::size_t>(p - b));
}

std::optional<Decimal> Decimal::parsePlain(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s.empty()) return std::nullopt;
    bool neg = false;
    if (s.front() == '-' || s.front() == '+') { neg = s.front() == '-'; s.remove_prefix(1); }
    std::uint64_t units = 0;
    int intDigits = 0;
    std::size_t i = 0;
    // Stop well before the unsigned type could wrap: anything this large is
    // out of range anyway and must be refused, not read modulo 2^64.
    constexpr std::uint64_t kMaxUnits = static_cast<std::uint64_t>(INT64_MAX / 100) - 1;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        units = units * 10 + static_cast<unsigned>(s[i] - '0');
        if (units > kMaxUnits) return std::nullopt;
        ++intDigits;
    }
    unsigned frac = 0;
    int fracDigits = 0;
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        ++i;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            if (++fracDigits > 2) return std::nullopt; // a third decimal would be cut
            frac = frac * 10 + static_cast<unsigned>(s[i] - '0');
        }
        // One decimal means tenths: 12,5 is 12 units and 50 hundredths.
        if (fracDigits == 1) frac *= 10;
    }
    // Anything left over refuses the text, such as a second sign or a letter. 5. and .5 pass, but
    // a sign or separator alone has no digit and does not.
    if (i != s.size() || (intDigits == 0 && fracDigits == 0)) return std::nullopt;
    // Cannot overflow: units is at most 92233720368547757, which with 99 hundredths gives
    // 9223372036854775799, just below the 64-bit limit.
    std::int64_t c = static_cast<std::int64_t>(units) * 100 + frac;
    return fromCents(neg ? -c : c);
}

} // namespace tolvera
