/*
 * Checks how a picture, a short code such as n-15.2 or d6., is parsed, how it turns amounts, whole
 * numbers, dates and texts into what is shown, and how it reads typed text back. Many tests walk a
 * table of cases and print the picture and the input on failure, so a new case is one more row.
 * The formatting tests settle the shown form, the PictureParse tests settle values and refusal
 * messages, and round trips tie the two directions together. The last two tests cover mayType,
 * which judges text still being typed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "base/pictures.h"
#include "base/text.h"

using namespace tolvera;

namespace {
// The result is dereferenced without a check, so the literal must be one that parsePlain accepts:
// a point as decimal mark and no grouping.
Decimal amt(const char* s) { return *Decimal::parsePlain(s); }
// Takes the day first, as the expected dates are written here, and turns the order round for
// fromYmd. The date must exist, because the result is dereferenced unchecked.
Date dmy(int d, int m, int y) { return *Date::fromYmd(y, m, d); }
} // namespace

// The width is the number of characters shown, not of digits: n-15.2 is 15 wide with its sign,
// separators and decimals counted in. Both date pictures are 10 wide whatever number follows the
// letter, and a pattern is as wide as the places between its two P's, so P##P gives 2.
TEST(Picture, ParsesThePicturesOfTheScreensAndFiles) {
    struct Case { const char* pic; Picture::Kind kind; int width; };
    using K = Picture::Kind;
    for (auto c : {Case{"N_2", K::Number, 2}, Case{"N_3", K::Number, 3}, Case{"N_6", K::Number, 6},
                   Case{"N_8", K::Number, 8}, Case{"N_10", K::Number, 10}, Case{"n_2", K::Number, 2},
                   Case{"n_8", K::Number, 8}, Case{"n_10", K::Number, 10}, Case{"n1", K::Number, 1},
                   Case{"n2", K::Number, 2}, Case{"n3", K::Number, 3}, Case{"n1B", K::Number, 1},
                   Case{"n-14.2", K::Number, 14}, Case{"n-15.2", K::Number, 15}, Case{"n-17.2", K::Number, 17},
                   Case{"@n-15.2", K::Number, 15}, Case{"N-_12.2", K::Number, 12}, Case{"d6.", K::Date, 10},
                   Case{"@D10-", K::Date, 10}, Case{"s8", K::Text, 8}, Case{"s20", K::Text, 20},
                   Case{"s35", K::Text, 35}, Case{"P##P", K::Pattern, 2}, Case{"n-17`2", K::Number, 17},
                   Case{"n-17.`2", K::Number, 17}}) {
        auto p = Picture::tryParse(c.pic);
        ASSERT_TRUE(p) << c.pic;
        EXPECT_EQ(p->kind(), c.kind) << c.pic;
        EXPECT_EQ(p->width(), c.width) << c.pic;
        // The picture keeps its text as written, including the leading @ and the case of its
        // letter, although neither changes the kind or the width.
        EXPECT_EQ(p->text(), c.pic);
    }
    // Refused here are an unknown letter, a missing or zero width, decimals other than two, a date
    // without a known number and separator, a pattern with no places in it, and anything left over
    // after a complete picture.
    for (const char* bad : {"", "@", "x12", "n", "n-", "n15.3", "n15.", "d7.", "d6x", "s", "s0", "PP", "P12P", "n15.2Q"})
        EXPECT_FALSE(Picture::tryParse(bad)) << bad;
    // parse is the throwing form for pictures written in code, where a bad one is a programming
    // error. tryParse returns nothing instead.
    EXPECT_THROW(Picture::parse("q5"), std::invalid_argument);
}

// The shown text is padded with blanks on the left to the full width, so the blanks in the
// expected strings count. -999,999,999.99 fills all 15 places of n-15.2, while the same amount
// without its minus leaves one blank in front. The mark before the 2 chooses the style: a point
// gives 1,234.56 and a backquote gives 1.234,56, with or without a point before the backquote.
TEST(Picture, AmountsInBothStylesAndTheFileForm) {
    struct Case { const char* pic; const char* value; const char* shown; };
    for (auto c : {
             // lists: commas between thousands, decimal point, right-aligned
             Case{"n-15.2", "1234.56", "       1,234.56"},
             Case{"n-15.2", "-1234.56", "      -1,234.56"},
             Case{"n-15.2", "0", "           0.00"},
             Case{"n-15.2", "-0.05", "          -0.05"},
             Case{"n-15.2", "999999999.99", " 999,999,999.99"},
             Case{"n-15.2", "-999999999.99", "-999,999,999.99"},
             Case{"n-17.2", "1234567.8", "     1,234,567.80"},
             Case{"n-17.2", "99999999999.99", "99,999,999,999.99"},
             Case{"n-14.2", "-12345678.90", "-12,345,678.90"},
             // entries and totals: points between thousands, decimal comma
             Case{"n-17`2", "1234.56", "         1.234,56"},
             Case{"n-17`2", "-1234567.8", "    -1.234.567,80"},
             Case{"n-15.`2", "100", "         100,00"},
             // the e-book amount: no grouping
             Case{"N-_12.2", "12.5", "       12.50"},
             Case{"N-_12.2", "-80", "      -80.00"},
             Case{"N-_12.2", "0", "        0.00"},
             Case{"N-_12.2", "123456789.12", "123456789.12"},
         }) {
        EXPECT_EQ(Picture::parse(c.pic).format(amt(c.value)), c.shown) << c.pic << " " << c.value;
    }
    // A picture can also be built from a width and a decimal mark. The mark names the decimal sign
    // and the grouping takes the other one, so width 17 with Comma shows what n-17`2 shows.
    EXPECT_EQ(Picture::amount(17, Picture::Mark::Comma).format(amt("-1234.5")), "        -1.234,50");
    EXPECT_EQ(Picture::amount(15, Picture::Mark::Point).format(amt("-1234.5")), "      -1,234.50");
}

// The text is measured with its separators and sign. 1,000,000,000.00 needs 16 places and so
// misses n-15.2 by one, and -99,999,999,999.99 needs 18, although the same amount without the
// minus fits n-17.2 exactly.
TEST(Picture, AValueThatDoesNotFitIsNeverCut) {
    struct Case { const char* pic; const char* value; };
    for (auto c : {Case{"n-15.2", "-1000000000.00"}, Case{"n-15.2", "1000000000.00"},
                   Case{"n-17.2", "-99999999999.99"}, Case{"N-_12.2", "-123456789.12"},
                   Case{"N-_12.2", "1234567890.00"}, Case{"n-14.2", "-100000000"}}) {
        const Picture p = Picture::parse(c.pic);
        EXPECT_FALSE(p.tryFormat(amt(c.value))) << c.pic << " " << c.value;
        // tryFormat reports the misfit by returning nothing, while format fills the whole width
        // with # so that a reader cannot take a shortened number for the real one.
        EXPECT_EQ(p.format(amt(c.value)), std::string(static_cast<std::size_t>(p.width()), '#'));
    }
    // A picture without a minus shows no negative value rather than hiding the sign.
    EXPECT_FALSE(Picture::parse("N_6").tryFormat(std::int64_t{-5}));
    // A pattern has one place for each digit, so the three digits of 100 find no room in two
    // places.
    EXPECT_FALSE(Picture::parse("P##P").tryFormat(std::int64_t{100}));
}

// Grouping takes up places here too: 12345678 would be 12,345,678, ten characters, and overflows
// n9, while N_8 has no grouping and shows it whole. A B at the end shows zero as a blank, and a 0
// before the width fills up with zeros.
TEST(Picture, WholeNumbers) {
    struct Case { const char* pic; std::int64_t value; const char* shown; };
    // A pattern is filled from the right. In P<#.##P the value 305 becomes blank, 3, point, 05:
    // the point is copied as it stands, < turns a leading zero into a blank and # shows it. The
    // last place of P<<P still shows its zero.
    for (auto c : {Case{"N_2", 5, " 5"}, Case{"N_8", 12345678, "12345678"}, Case{"n9", 1234567, "1,234,567"}, Case{"n9", 12345678, "#########"},
                   Case{"N_10", 1234567890, "1234567890"}, Case{"n3", 0, "  0"}, Case{"n1", 1, "1"},
                   Case{"n1B", 0, " "}, Case{"n1B", 3, "3"}, Case{"N03", 7, "007"}, Case{"P##P", 3, "03"},
                   Case{"P##P", 12, "12"}, Case{"P##P", 0, "00"}, Case{"P<#.##P", 305, " 3.05"},
                   Case{"P<<P", 0, " 0"}}) {
        EXPECT_EQ(Picture::parse(c.pic).format(c.value), c.shown) << c.pic << " " << c.value;
    }
}

// A null date shows as an empty text, not as ten blanks or as zeros.
TEST(Picture, Dates) {
    const Picture d6 = Picture::parse("d6."), d10 = Picture::parse("D10-");
    EXPECT_EQ(d6.format(dmy(1, 3, 2012)), "01.03.2012");
    EXPECT_EQ(d10.format(dmy(1, 3, 2012)), "2012-03-01");
    EXPECT_EQ(d6.format(Date{}), "");
    EXPECT_EQ(d10.format(Date{}), "");
}

// A text is cut to the first 8 characters and then loses its trailing blanks. Unlike a number it
// is not padded to the width, and blanks inside it stay.
TEST(Picture, TextsShowTheirWidth) {
    const Picture s8 = Picture::parse("s8");
    EXPECT_EQ(s8.formatText("Sarajevo Centar"), "Sarajevo");
    EXPECT_EQ(s8.formatText("ab  "), "ab");
    EXPECT_EQ(s8.formatText("ab cdefg h"), "ab cdefg");
}

// The three pictures are valid in themselves. What throws is a value or a call of another kind
// than the picture's, so a caller has to choose the method by kind.
TEST(Picture, WrongKindIsAProgramError) {
    EXPECT_THROW(Picture::parse("s20").format(amt("1")), std::logic_error);
    EXPECT_THROW(Picture::parse("n-15.2").format(Date{}), std::logic_error);
    EXPECT_THROW(Picture::parse("d6.").parseText("x"), std::logic_error);
}

// Grouping may be left out when typing, blanks around the number are ignored and an empty entry is
// zero. Digits may be missing on one side of the decimal mark: ,5 is 50 cents and 5, is 500. A
// single decimal counts as tenths, so -1.234.567,8 gives -123456780 cents.
TEST(PictureParse, AmountEntriesReadTheirOwnStyle) {
    struct Case { const char* pic; const char* text; std::int64_t cents; };
    for (auto c : {Case{"n-17`2", "1.234,56", 123456}, Case{"n-17`2", "1234,56", 123456},
                   Case{"n-17`2", "-1.234.567,8", -123456780}, Case{"n-17`2", " 80 ", 8000},
                   Case{"n-17`2", "", 0}, Case{"n-17`2", ",5", 50}, Case{"n-17`2", "+5,", 500},
                   Case{"n-15.2", "1,234.56", 123456}, Case{"n-15.2", "-80.00", -8000},
                   Case{"N-_12.2", "-80.00", -8000}, Case{"N-_12.2", "12.5", 1250}}) {
        std::string err;
        // The second argument is the number of digits the target field holds, decimals included.
        // Zero sets no such limit and leaves just the picture's own.
        auto v = Picture::parse(c.pic).parseDecimal(c.text, 0, &err);
        ASSERT_TRUE(v) << c.pic << " '" << c.text << "': " << err;
        EXPECT_EQ(v->cents(), c.cents) << c.pic << " '" << c.text << "'";
    }
}

TEST(PictureParse, AmountEntriesRefuseWithAMessage) {
    struct Case { const char* pic; const char* text; int fieldDigits; const char* says; };
    for (auto c : {
             Case{"n-17`2", "12,345", 0, "decimale"},               // a third decimal is not cut
             Case{"n-17`2", "12.5", 0, "Pogrešan broj"},           // point is the grouping here
             Case{"n-17`2", "1.23,00", 0, "Pogrešan broj"},        // groups of three only
             Case{"n-17`2", "1234.567,00", 0, "Pogrešan broj"},
             Case{"n-17`2", "1.234.56", 0, "Pogrešan broj"},
             Case{"n-15.2", "1234,56", 0, "Pogrešan broj"},        // comma is the grouping here
             Case{"N-_12.2", "1,234.00", 0, "Pogrešan broj"},      // this picture has no grouping
             Case{"n-17`2", "12a", 0, "Pogrešan broj"},
             Case{"n-17`2", "-", 0, "Pogrešan broj"},
             Case{"n-17`2", "1 000", 0, "Pogrešan broj"},
             Case{"n-15`2", "1.000.000.000,00", 0, "prevelik"},    // over the picture's 9 integer digits
             Case{"n-17`2", "100.000.000.000,00", 13, "13 cifara"}, // over DECIMAL(7)
             Case{"n-15`2", "1.000.000.000,00", 11, "11 cifara"},  // over DECIMAL(6)
             Case{"n-15`2", "1.000,00", 5, "5 cifara"},            // over DECIMAL(3)
             Case{"n-17`2", "99999999999999999999999", 0, "prevelik"},
             Case{"n15`2", "-5", 0, "Negativan"},
         }) {
        std::string err;
        EXPECT_FALSE(Picture::parse(c.pic).parseDecimal(c.text, c.fieldDigits, &err)) << c.pic << " '" << c.text << "'";
        // A part of the message is compared, enough to tell which rule refused the entry without
        // fixing the whole wording.
        EXPECT_NE(err.find(c.says), std::string::npos) << c.pic << " '" << c.text << "': " << err;
    }
}

TEST(PictureParse, CapacityEdgesOfTheAmountFields) {
    // Exactly the largest value of each field is taken; one cent more is refused.
    struct Case { const char* pic; int digits; const char* max; const char* over; };
    for (auto c : {Case{"n-17`2", 13, "99.999.999.999,99", "100.000.000.000,00"},
                   Case{"n-15`2", 11, "-999.999.999,99", "-1.000.000.000,00"},
                   Case{"n-15`2", 5, "-999,99", "-1.000,00"}}) {
        const Picture p = Picture::parse(c.pic);
        EXPECT_TRUE(p.parseDecimal(c.max, c.digits)) << c.pic << " " << c.max;
        EXPECT_FALSE(p.parseDecimal(c.over, c.digits)) << c.pic << " " << c.over;
    }
    // The argument says whether a minus needs a place. In n-17.2 three places go to the decimals
    // and 14 remain, enough for 99,999,999,999 with its 11 digits. With a minus 13 remain, which
    // hold 9,999,999,999 and so 10 digits.
    EXPECT_EQ(Picture::parse("n-15.2").integerDigits(true), 9);
    EXPECT_EQ(Picture::parse("n-17.2").integerDigits(false), 11);
    EXPECT_EQ(Picture::parse("n-17.2").integerDigits(true), 10);
}

// Reading must accept exactly what formatting shows, the leading blanks of the alignment included,
// or an amount left unchanged in an entry could not be read back.
TEST(PictureParse, AmountsRoundTripThroughTheirPicture) {
    for (const char* pic : {"n-15.2", "n-17`2", "n-14.2", "N-_12.2", "n-15.`2"}) {
        const Picture p = Picture::parse(pic);
        for (const char* v : {"0", "0.01", "-0.01", "999.99", "-1000", "1234567.89", "-12345678.9"}) {
            auto shown = p.tryFormat(amt(v));
            // A value too wide for the picture has no shown form, so there is nothing to read
            // back.
            if (!shown) continue;
            auto back = p.parseDecimal(*shown);
            ASSERT_TRUE(back) << pic << " " << *shown;
            EXPECT_EQ(*back, amt(v)) << pic << " " << *shown;
        }
    }
}

// An empty entry reads as 0, which matches n1B showing 0 as a blank. A pattern gives the number
// made of its digits, with the point skipped: 3.05 reads as 305. Its leading zero may be left out,
// as 7 in P##P shows.
TEST(PictureParse, WholeNumberEntries) {
    struct Case { const char* pic; const char* text; std::int64_t value; };
    for (auto c : {Case{"N_2", "5", 5}, Case{"N_2", " 12 ", 12}, Case{"N_2", "", 0}, Case{"N_8", "12345678", 12345678},
                   Case{"n9", "1,234,567", 1234567}, Case{"n1B", "", 0}, Case{"P##P", "03", 3}, Case{"P##P", "7", 7},
                   Case{"P<#.##P", " 3.05", 305}}) {
        std::string err;
        auto v = Picture::parse(c.pic).parseInteger(c.text, &err);
        ASSERT_TRUE(v) << c.pic << " '" << c.text << "': " << err;
        EXPECT_EQ(*v, c.value);
    }
    // The limits lo and hi stand for the field behind the entry. 256 fits the three places of n3
    // but not a range up to 255, and 9999999999 fits N_10 but lies above INT32_MAX.
    struct Bad { const char* pic; const char* text; std::int64_t lo, hi; };
    for (auto c : {Bad{"N_2", "123", INT32_MIN, INT32_MAX}, Bad{"N_2", "-1", INT32_MIN, INT32_MAX},
                   Bad{"N_2", "1.5", INT32_MIN, INT32_MAX}, Bad{"N_2", "x", INT32_MIN, INT32_MAX},
                   Bad{"n3", "256", 0, 255}, Bad{"N_10", "9999999999", INT32_MIN, INT32_MAX},
                   Bad{"P##P", "123", 0, 99}, Bad{"P##P", "a1", 0, 99}}) {
        std::string err;
        EXPECT_FALSE(Picture::parse(c.pic).parseInteger(c.text, &err, c.lo, c.hi)) << c.pic << " '" << c.text << "'";
        EXPECT_FALSE(err.empty());
    }
}

// With d6. the day and month may have one digit, and a point may follow the year. The form is
// judged apart from the calendar: 31.02.2012 is well formed but impossible, while 31.03.12 fails
// on its form because the year needs four digits.
TEST(PictureParse, DateEntries) {
    const Picture d6 = Picture::parse("d6."), d10 = Picture::parse("D10-");
    struct Case { const Picture* p; const char* text; int d, m, y; };
    for (auto c : {Case{&d6, "31.03.2012", 31, 3, 2012}, Case{&d6, "1.3.2012", 1, 3, 2012},
                   Case{&d6, "29.02.2012", 29, 2, 2012}, Case{&d6, " 31.12.1999. ", 31, 12, 1999},
                   Case{&d10, "2012-03-31", 31, 3, 2012}}) {
        std::string err;
        auto v = c.p->parseDate(c.text, &err);
        ASSERT_TRUE(v) << c.text << ": " << err;
        EXPECT_EQ(*v, dmy(c.d, c.m, c.y)) << c.text;
        EXPECT_EQ(*c.p->parseDate(c.p->format(*v)), *v);
    }
    // An empty or blank entry is a successful result holding the null date, so callers can tell a
    // cleared date from a refused one.
    EXPECT_EQ(*d6.parseDate(""), Date{});
    EXPECT_EQ(*d10.parseDate("  "), Date{});

    struct Bad { const Picture* p; const char* text; const char* says; };
    for (auto c : {Bad{&d6, "31.02.2012", "Nemoguć"}, Bad{&d6, "29.02.2011", "Nemoguć"},
                   Bad{&d6, "00.01.2012", "Nemoguć"}, Bad{&d6, "15.13.2012", "Nemoguć"},
                   Bad{&d6, "31.03.12", "dd.mm.gggg"}, Bad{&d6, "31/03/2012", "dd.mm.gggg"},
                   Bad{&d6, "310.3.2012", "dd.mm.gggg"}, Bad{&d6, "31.03.2012x", "dd.mm.gggg"},
                   Bad{&d10, "2012-02-30", "Nemoguć"}, Bad{&d10, "31.03.2012", "gggg-mm-dd"}}) {
        std::string err;
        EXPECT_FALSE(c.p->parseDate(c.text, &err)) << c.text;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.text << ": " << err;
    }
}

// The entry arrives as UTF-8 and is returned in Windows-1250, and lengths count letters. The name
// below is 18 letters but 25 bytes in UTF-8, so a limit on the incoming bytes would wrongly refuse
// it for s20.
TEST(PictureParse, TextEntries) {
    const Picture s20 = Picture::parse("s20"), s11 = Picture::parse("s11");
    auto v = s20.parseText("Đurđević Šćepan ČŽ");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->size(), 18u) << "one byte per letter in Windows-1250";
    EXPECT_EQ(*v, *toCp1250("Đurđević Šćepan ČŽ"));
    EXPECT_EQ(*s20.parseText("abc   "), "abc") << "trailing blanks are not significant";
    EXPECT_EQ(*s11.parseText("12345678901"), "12345678901");

    // A field of 0 means that the picture's width alone limits the text. With a field of 12 the
    // smaller limit applies, so 15 characters are refused although s20 would take them.
    struct Bad { const Picture* p; const char* text; std::size_t field; const char* says; };
    for (auto c : {Bad{&s11, "123456789012", 0, "11 znakova"},       // the entry takes no more than its picture
                   Bad{&s20, "12345678901234567890x", 0, "20 znakova"},
                   Bad{&s20, "123456789012345", 12, "12 znakova"},     // nor more than the field
                   Bad{&s20, "Жuto", 0, "„Ж“"}, Bad{&s20, "ok 😀", 0, "Windows-1250"},
                   Bad{&s20, "\xC1\x81", 0, "kodiran"}}) {
        std::string err;
        EXPECT_FALSE(c.p->parseText(c.text, c.field, &err)) << c.text;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.text << ": " << err;
    }
}

// The question asked is whether the text can still grow into a valid value, not whether it is one.
// A lone minus or 31. is allowed although neither reads as a value yet, while 1,2345 is refused
// because no further typing at its end can mend the group.
TEST(Picture, WhatMayBeTypedIntoAnEntryIsTheBeginningOfAValueItReads) {
    struct Case {
        const char* pic;
        const char* typed;
        bool may;
    };
    // The limit on whole digits already holds while typing. n-7`2 keeps three places for the
    // decimals and one for the sign, so 1000 is refused before a decimal mark is reached. A
    // pattern is matched place by place from the left: 01.2 is the beginning of P<#.##P, but in
    // 1.2 the point stands where a digit belongs.
    const Case cases[] = {
        // a code: digits alone, no more than it shows
        {"n_6", "", true},          {"n_6", "123456", true},     {"n_6", "1234567", false},
        {"n_6", "12a", false},      {"n_6", "a", false},         {"n_6", "-1", false},
        {"n_6", "1.5", false},      {"n_6", " 12 ", true},       {"n_6", "1 2", false},
        {"n1", "3", true},          {"n1", "12", false},         {"n_3", "255", true},
        // a whole number with its sign in front
        {"n-_11", "-", true},       {"n-_11", "-12", true},      {"n-_11", "--1", false},
        {"n-_11", "1-", false},     {"n-_11", "+1", false},
        // amounts 1,234.56: groups of three, the point once, two decimals
        {"n-15.2", "1,234.56", true}, {"n-15.2", "1,23", true},  {"n-15.2", "1,2345", false},
        {"n-15.2", "1,234,", true},   {"n-15.2", "1,23.", false}, {"n-15.2", "12.345", false},
        {"n-15.2", ".5", true},       {"n-15.2", "1234.5", true}, {"n-15.2", "1.2.3", false},
        {"n-15.2", ",1", false},      {"n-15.2", "1,,2", false},  {"n-15.2", "-1,234.5", true},
        // amounts 1.234,56 and a picture that shows three whole digits at most
        {"n-15`2", "1.234.567,89", true}, {"n-15`2", "1.234.56,", false}, {"n-15`2", "12,5", true},
        {"n-7`2", "999,99", true},  {"n-7`2", "-999,99", true},  {"n-7`2", "999,999", false},
        {"n-7`2", "1000", false},   {"n-7`2", "1.000", false},   {"n_10", "1234567890", true},
        {"n_10", "1,234", false},
        // dates dd.mm.yyyy and yyyy-mm-dd
        {"d6.", "3", true},         {"d6.", "31.", true},        {"d6.", "31.0", true},
        {"d6.", "31.03.2012", true}, {"d6.", "31.03.2012.", true}, {"d6.", "311", false},
        {"d6.", "31..2", false},    {"d6.", ".3", false},        {"d6.", "31.03.20123", false},
        {"d6.", "31/03", false},    {"d6.", "a", false},         {"d6.", "31.03.2012.1", false},
        {"d6.", "31.03.12.", false}, {"@D10-", "2012-03-31", true}, {"@D10-", "2012-03-31-", false},
        {"@D10-", "20123", false},
        // a pattern: its digits, or its form as far as typed
        {"P##P", "12", true},       {"P##P", "123", false},      {"P##P", "1a", false},
        {"P<#.##P", "01.2", true},   {"P<#.##P", " 1.23", true},  {"P<#.##P", "1.2", false},
        // texts: anything (length and code page are the entry's and the reader's)
        {"s20", "Ωmega; 12", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Picture::parse(c.pic).mayType(c.typed), c.may) << c.pic << " \"" << c.typed << "\"";
}

// An entry starts out with the shown value in it, so a shown text that mayType refused could not
// be edited. Values a picture cannot show are passed over.
TEST(Picture, EveryValueAPictureShowsMayBeTypedBack) {
    for (const char* pic : {"n_6", "n-_11", "n-15.2", "n-15`2", "n-7`2", "N-_12.2", "n1B", "P<#.##P"})
        for (std::int64_t v : {0, 1, -1, 7, 12, 999, -999, 1000, 123456, -98765})
            if (auto shown = Picture::parse(pic).tryFormat(v)) {
                EXPECT_TRUE(Picture::parse(pic).mayType(*shown)) << pic << " \"" << *shown << "\"";
            }
    for (const char* pic : {"n-15.2", "n-15`2", "n-7`2"})
        for (const char* v : {"0.01", "-0.5", "999.99", "-999.99", "1234567.89"})
            if (auto shown = Picture::parse(pic).tryFormat(amt(v))) {
                EXPECT_TRUE(Picture::parse(pic).mayType(*shown)) << pic << " \"" << *shown << "\"";
            }
    for (const char* pic : {"d6.", "@D10-"})
        EXPECT_TRUE(Picture::parse(pic).mayType(Picture::parse(pic).format(dmy(9, 3, 2012)))) << pic;
}
