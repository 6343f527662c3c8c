/*
 * Pins down Decimal, an amount held as whole hundredths in 64 bits, and Dec, a field with limited
 * digits. The tests follow an amount from text through arithmetic to storage in a field. The
 * common rule is that a value which does not fit is refused, by an empty optional when parsing and
 * by ValueError elsewhere, and never cut or wrapped.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "base/decimal.h"

using tolvera::Dec;
using tolvera::Decimal;
using tolvera::ValueError;

TEST(Decimal, PlainFormRoundTrips) {
    for (const char* s : {"0.00", "12.50", "-80.00", "0.05", "-0.01", "1234567890.12", "99999999999.99"}) {
        auto d = Decimal::parsePlain(s);
        ASSERT_TRUE(d) << s;
        EXPECT_EQ(d->plain(), s);
    }
}

TEST(Decimal, ParsePlainReadsWhatFilesAndPeopleWrite) {
    struct Case { const char* text; std::int64_t cents; };
    // Point and comma both mark decimals, and outer blanks are ignored. A single decimal counts as
    // tenths, so 12.5 is 1250 cents, not 1205.
    for (auto c : {Case{"12.5", 1250}, Case{"12,5", 1250}, Case{" -80 ", -8000}, Case{"+3", 300}, Case{".5", 50},
                   Case{"7.", 700}, Case{"-0", 0}, Case{"0,01", 1}}) {
        auto d = Decimal::parsePlain(c.text);
        ASSERT_TRUE(d) << c.text;
        EXPECT_EQ(d->cents(), c.cents) << c.text;
    }
}

TEST(Decimal, ParsePlainRefusesInsteadOfGuessing) {
    // A third decimal would be cut; grouping is ambiguous; a huge number must
    // not come back wrapped modulo 2^64 (18446744073709551616 used to read as 0).
    for (const char* s : {"", " ", "-", "+", ".", "1.234", "1,234.56", "1.2.3", "12a", "1 000", "--5",
                          "18446744073709551616", "184467440737095516160", "92233720368547758.07",
                          "99999999999999999999999"}) {
        // 92233720368547758.07 is exactly INT64_MAX cents, yet it is refused too: the parser's
        // limit lies below what the type can hold.
        EXPECT_FALSE(Decimal::parsePlain(s)) << s;
    }
}

TEST(Decimal, AdditionAndSubtractionAreExact) {
    // 0.1 + 0.2 in binary floating point is not 0.3; in hundredths it is.
    Decimal sum;
    // 1000 times 10 cents is 10000 cents, which equals 100 units.
    for (int i = 0; i < 1000; ++i) sum += Decimal::fromCents(10);
    EXPECT_EQ(sum, Decimal::fromUnits(100));
    EXPECT_EQ((Decimal::fromCents(10) + Decimal::fromCents(20)).plain(), "0.30");
    EXPECT_EQ((Decimal::fromCents(-8000) - Decimal::fromCents(1)).plain(), "-80.01");
    EXPECT_EQ((-Decimal::fromCents(1250)).plain(), "-12.50");
    EXPECT_LT(Decimal::fromCents(-1), Decimal{});
}

TEST(Decimal, ArithmeticOverflowThrowsInsteadOfWrapping) {
    const Decimal max = Decimal::fromCents(INT64_MAX), min = Decimal::fromCents(INT64_MIN);
    EXPECT_THROW(max + Decimal::fromCents(1), ValueError);
    EXPECT_THROW(min - Decimal::fromCents(1), ValueError);
    // INT64_MIN has no positive counterpart in 64 bits, so negation must throw. For the same
    // reason plain() cannot simply negate it to print the digits.
    EXPECT_THROW(-min, ValueError);
    // fromUnits() multiplies by 100, so a tenth of the maximum already overflows about tenfold.
    EXPECT_THROW(Decimal::fromUnits(INT64_MAX / 10), ValueError);
    EXPECT_EQ(min.plain(), "-92233720368547758.08");
}

TEST(Decimal, FieldCapacityPerByteCount) {
    // N bytes hold 2N - 1 digits, two of them decimals. Dec<3> has 5 digits and so ends at 999.99;
    // 1000.00 is 100000 cents and needs six.
    static_assert(Dec<3>::kDigits == 5 && Dec<6>::kDigits == 11 && Dec<7>::kDigits == 13);
    struct Case { const char* fits; const char* over; };
    auto check = [](auto field, Case c) {
        using F = decltype(field);
        EXPECT_NO_THROW(field = *Decimal::parsePlain(c.fits)) << c.fits;
        EXPECT_EQ(field.plain(), Decimal::parsePlain(c.fits)->plain());
        const Decimal before = field;
        EXPECT_THROW(field = *Decimal::parsePlain(c.over), ValueError) << c.over;
        EXPECT_EQ(field, before) << "a refused value must leave the field as it was";
        // The constructor has to apply the same limit as the assignment.
        EXPECT_THROW(F{*Decimal::parsePlain(c.over)}, ValueError);
    };
    check(Dec<3>{}, {"999.99", "1000.00"});
    check(Dec<3>{}, {"-999.99", "-1000.00"});
    check(Dec<6>{}, {"999999999.99", "1000000000.00"});
    check(Dec<6>{}, {"-999999999.99", "-1000000000.00"});
    check(Dec<7>{}, {"99999999999.99", "100000000000.00"});
    check(Dec<7>{}, {"-99999999999.99", "-100000000000.00"});
}

TEST(Decimal, SumOfFieldsIsCheckedWhenStoredBack) {
    // 600.00 + 500.00 = 1100.00 exceeds a Dec<3>, but the limit applies only on storing: the
    // narrow field throws, while Dec<6> takes the sum.
    Dec<3> a = Decimal::fromCents(60000), b = Decimal::fromCents(50000);
    Decimal sum = a + b; // a plain Decimal holds the intermediate sum
    EXPECT_EQ(sum.plain(), "1100.00");
    EXPECT_THROW(a = sum, ValueError);
    Dec<6> wide = sum;
    EXPECT_EQ(wide.cents(), 110000);
}

TEST(Decimal, DigitsAndFits) {
    EXPECT_EQ(Decimal::fromCents(1234567).digits(), 7);
    // At least three digits are counted for 5 cents, as written in 0.05. The sign does not count,
    // so -99999 has five.
    EXPECT_EQ(Decimal::fromCents(5).digits(), 3);
    EXPECT_EQ(Decimal::fromCents(-99999).digits(), 5);
    EXPECT_TRUE(Decimal{}.fits(1));
    EXPECT_TRUE(Decimal::fromCents(-99999).fits(5));
    EXPECT_FALSE(Decimal::fromCents(100000).fits(5));
}
