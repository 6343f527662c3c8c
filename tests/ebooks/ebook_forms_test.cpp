// The text forms and totals of the e-book lines.
#include <gtest/gtest.h>

#include "ebooks/ebook_forms.h"

namespace tolvera::ebooks {
namespace {

// Two is the least width, so a three-digit number keeps its digits. A period is the last two
// digits of the year and then the month: 2105-01-01 gives "0501", the century being dropped. A
// date that is not set gives "0000" as a period but an empty text as a date.
TEST(EbookForms, TwoDigitNumbersAndPeriods) {
    EXPECT_EQ(twoDigits(0), "00");
    EXPECT_EQ(twoDigits(3), "03");
    EXPECT_EQ(twoDigits(99), "99");
    EXPECT_EQ(twoDigits(123), "123"); // never cut
    EXPECT_EQ(periodText(*Date::fromYmd(2012, 3, 1)), "1203");
    EXPECT_EQ(periodText(*Date::fromYmd(2000, 12, 31)), "0012");
    EXPECT_EQ(periodText(*Date::fromYmd(2105, 1, 1)), "0501");
    EXPECT_EQ(periodText(Date{}), "0000");
    EXPECT_EQ(dateForm(*Date::fromYmd(2012, 3, 5)), "2012-03-05");
    EXPECT_EQ(dateForm(Date{}), "");
    EXPECT_EQ(timeText(9, 5, 7), "09:05:07");
}

TEST(EbookForms, TrimmedText) {
    EXPECT_EQ(trimmed("  Đurić; sin  "), "Đurić; sin");
    EXPECT_EQ(trimmed(""), "");
    // CR and LF each turn into one blank, hence the two between a and b. The blank from the last
    // LF goes with the trimming.
    EXPECT_EQ(trimmed("a\r\nb\n"), "a  b");
}

// Totals stay exact far beyond what one amount field or a 64-bit count of
// hundredths could hold, and across zero.
TEST(EbookForms, TotalsAreExactHoweverLarge) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::int64_t, int>> adds; // hundredths, times
        const char* text;
    };
    // Added 2000000 times this makes about 2.0e19 hundredths, more than the 9.2e18 a signed 64-bit
    // count can hold.
    const std::int64_t max13 = 9999999999999; // 99999999999.99
    const Case cases[] = {
        {"nothing", {}, "0.00"},
        {"small and negative", {{1250, 1}, {-9250, 1}}, "-80.00"},
        {"one hundredth", {{1, 1}}, "0.01"},
        {"minus one hundredth", {{-1, 1}}, "-0.01"},
        {"beyond 11 digits", {{max13, 2}}, "199999999999.98"},
        {"beyond 64 bits", {{max13, 2000000}}, "199999999999980000.00"},
        {"back across zero", {{max13, 2000000}, {-max13, 2000001}}, "-99999999999.99"},
        {"large negative", {{-max13, 2000000}, {5, 1}}, "-199999999999979999.95"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Total t;
        // The amounts go in one by one, so the running sum itself passes the 64-bit range and, in
        // the case across zero, comes back.
        for (auto [cents, times] : c.adds)
            for (int i = 0; i < times; ++i) t.add(Decimal::fromCents(cents));
        EXPECT_EQ(t.text(), c.text);
    }
}

TEST(EbookForms, AmountsHaveNoGroupingAndAreNeverCut) {
    EXPECT_EQ(amount(Decimal::fromCents(125)), "1.25");
    EXPECT_EQ(amount(Decimal::fromCents(-8000)), "-80.00");
    EXPECT_EQ(amount(Decimal::fromCents(123456789)), "1234567.89");
    EXPECT_EQ(amount(Decimal::fromCents(-9999999999999)), "-99999999999.99");
}

// A semicolon inside a text stays as it is: the four fields given here read back as five. An empty
// text still takes its place between two semicolons.
TEST(EbookForms, LinesJoinFieldsWithoutQuoting) {
    Line l("2");
    l << "a;b" << "" << "c";
    EXPECT_EQ(l.str(), "2;a;b;;c");
}

} // namespace
} // namespace tolvera::ebooks
