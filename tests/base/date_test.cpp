/*
 * Pins down how Date counts days, checks calendar dates, compares, and converts to and from text.
 * Two kinds of emptiness are kept apart throughout: a null Date is a legitimate value meaning no
 * date, while an empty optional means that the input was refused.
 */
#include <gtest/gtest.h>

#include "base/date.h"

using tolvera::Date;

TEST(Date, DayOneIsFirstOfJanuaryOfYearOne) {
    auto d = Date::fromYmd(1, 1, 1);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->dayNumber(), 1);
    EXPECT_EQ(Date::fromDayNumber(1).dmy(), "01.01.0001");
    EXPECT_TRUE(Date{}.isNull());
    EXPECT_FALSE(Date::fromDayNumber(1).isNull());
}

// Tries days 1 to 31 in every month and lets fromYmd() drop those that do not exist, such as 31
// April. Each accepted day must be one above the last accepted one, starting from 31.12.1899.
TEST(Date, DayNumbersRunWithoutGapsAcrossMonthsAndYears) {
    // Every day from 1899 to 2101 follows the previous one by exactly one, and
    // the calendar parts come back as they went in.
    auto prev = *Date::fromYmd(1899, 12, 31);
    int days = 0;
    for (int y = 1900; y <= 2100; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) {
                auto date = Date::fromYmd(y, m, d);
                if (!date) continue;
                ++days;
                ASSERT_EQ(date->dayNumber(), prev.dayNumber() + 1) << d << "." << m << "." << y;
                ASSERT_EQ(date->year(), y);
                ASSERT_EQ(date->month(), m);
                ASSERT_EQ(date->day(), d);
                prev = *date;
            }
    // 73365 + 49 = 73414 days. The total is needed because a fromYmd() that refused everything
    // would never reach the assertions in the loop.
    EXPECT_EQ(days, 201 * 365 + 49); // 1904..2096 leap (2000 too), 1900 and 2100 not
}

TEST(Date, LeapYearsAndImpossibleDates) {
    struct Case { int y, m, d; bool real; };
    // Covers the century rule (2000 is leap, 1900 is not) and both ends of the accepted years, 1
    // and 9999.
    for (auto c : {Case{2012, 2, 29, true}, Case{2000, 2, 29, true}, Case{1900, 2, 29, false},
                   Case{2011, 2, 29, false}, Case{2012, 2, 31, false}, Case{2012, 4, 31, false},
                   Case{2012, 12, 31, true}, Case{2012, 13, 1, false}, Case{2012, 0, 1, false},
                   Case{2012, 1, 0, false}, Case{0, 1, 1, false}, Case{9999, 12, 31, true}, Case{10000, 1, 1, false}}) {
        EXPECT_EQ(Date::fromYmd(c.y, c.m, c.d).has_value(), c.real) << c.d << "." << c.m << "." << c.y;
    }
}

TEST(Date, DifferencesAndOrder) {
    auto a = *Date::fromYmd(2012, 2, 28), b = *Date::fromYmd(2012, 3, 1);
    // The difference is 2 because 29 February 2012 lies between them.
    EXPECT_EQ(b.dayNumber() - a.dayNumber(), 2);
    EXPECT_LT(a, b);
    EXPECT_LT(Date{}, a) << "no date sorts before every date";
}

TEST(Date, TextForms) {
    struct Case { const char* dmy; const char* iso; };
    for (auto c : {Case{"31.03.2012", "2012-03-31"}, Case{"29.02.2012", "2012-02-29"}, Case{"01.01.2000", "2000-01-01"}}) {
        auto fromDmy = Date::parseDmy(c.dmy);
        auto fromIso = Date::parseIso(c.iso);
        ASSERT_TRUE(fromDmy && fromIso) << c.dmy;
        EXPECT_EQ(*fromDmy, *fromIso);
        EXPECT_EQ(fromDmy->dmy(), c.dmy);
        EXPECT_EQ(fromDmy->iso(), c.iso);
    }
    // Day and month may be typed with one digit, and a closing dot is accepted; the output is
    // padded and has no closing dot.
    EXPECT_EQ(Date::parseDmy("1.3.2012")->dmy(), "01.03.2012");
    EXPECT_EQ(Date::parseDmy("31.03.2012.")->dmy(), "31.03.2012");
}

TEST(Date, NoDateIsTheEmptyText) {
    EXPECT_EQ(Date{}.dmy(), "");
    EXPECT_EQ(Date{}.iso(), "");
    EXPECT_EQ(Date{}.year(), 0);
    // Blank text parses successfully to the null date. Dereferencing works only because the
    // optional holds a value.
    EXPECT_EQ(*Date::parseDmy(""), Date{});
    EXPECT_EQ(*Date::parseDmy("   "), Date{});
    EXPECT_EQ(*Date::parseIso(""), Date{});
}

TEST(Date, RefusesWhatIsNotARealDate) {
    for (const char* s : {"31.02.2012", "29.02.2011", "32.01.2012", "00.01.2012", "1.13.2012", "31.03.12",
                          "31-03-2012", "31.03", "a.b.cccc", "31.03.20123", "1.1.0000"})
        EXPECT_FALSE(Date::parseDmy(s)) << s;
    // The ISO form is stricter than the dotted one: 2012-3-31 is refused, though 1.3.2012 is
    // accepted above.
    for (const char* s : {"2012-02-31", "2012-3-31", "12-03-31", "2012/03/31", "2012-03-31x"})
        EXPECT_FALSE(Date::parseIso(s)) << s;
}
