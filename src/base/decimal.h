#pragma once
// Signed fixed-point amount with exactly two decimals, held as hundredths.
// Addition and subtraction are exact; an overflow throws instead of wrapping.
#include <cstdint>
#include <compare>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvera {

// Thrown when a value does not fit where it is put (an amount over its
// field's capacity, a text too long, a character outside Windows-1250).
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Decimal {
public:
    constexpr Decimal() = default;
    static constexpr Decimal fromCents(std::int64_t c) { Decimal d; d.c_ = c; return d; }
    static Decimal fromUnits(std::int64_t units);

    constexpr std::int64_t cents() const { return c_; }
    constexpr bool isZero() const { return c_ == 0; }
    constexpr bool isNegative() const { return c_ < 0; }

    Decimal operator+(Decimal o) const;
    Decimal operator-(Decimal o) const;
    Decimal operator-() const;
    Decimal& operator+=(Decimal o) { return *this = *this + o; }
    Decimal& operator-=(Decimal o) { return *this = *this - o; }
    constexpr auto operator<=>(const Decimal&) const = default;

    // Digits in all, the two decimals included: 12345.67 has 7.
    int digits() const;
    // Whether the value fits a field of `totalDigits` digits (decimals included).
    bool fits(int totalDigits) const;

    // "-1234.56": optional minus, no grouping, point, two decimals (e-books, CSV).
    std::string plain() const;
    // The same added to `out`.
    void appendPlain(std::string& out) const;
    // Accepts what people and files write: optional sign, digits, optionally one
    // decimal separator ('.' or ',') followed by at most two digits. No grouping.
    static std::optional<Decimal> parsePlain(std::string_view s);

private:
    std::int64_t c_ = 0;
};

// Digits a DECIMAL(n) field holds: 7 bytes 13, 6 bytes 11, 3 bytes 5.
constexpr int decimalDigitsForBytes(int bytes) { return 2 * bytes - 1; }

// An amount field of `Bytes` bytes: assignment checks the capacity and throws
// ValueError rather than storing a cut or wrapped amount.
template <int Bytes>
class Dec : public Decimal {
public:
    static constexpr int kDigits = decimalDigitsForBytes(Bytes);
    constexpr Dec() = default;
    Dec(Decimal d) : Decimal(checked(d)) {}
    Dec& operator=(Decimal d) { Decimal::operator=(checked(d)); return *this; }
    static Decimal checked(Decimal d) {
        if (!d.fits(kDigits))
            throw ValueError("iznos " + d.plain() + " ne stane u polje od " + std::to_string(kDigits) + " cifara");
        return d;
    }
};

} // namespace tolvera
