#pragma once
// Display pictures: how a value is shown in a list column, an entry, a total
// or a file line, and how the text of an entry is read back. A Picture is
// parsed once from its picture string and then formats and parses values.
//
// Number   N|n [-] [_|0] size [.`] [.|`]places [B]      "n-15.2", "N_2", "n1B"
//   -       a minus in front of a value below zero; without it a negative
//           value neither shows nor parses
//   _       no thousands grouping ("N_10" shows 1234567890)
//   0       no grouping, leading zeros up to the size
//   size    characters in all, sign and separators included; the sign takes
//           its place only when the value is below zero
//   .2      two decimals after a point, thousands by comma      1,234.56
//   `2      two decimals after a comma, thousands by point      1.234,56
//           (".`2" says the same with the point grouping spelled out)
//   B       blank when zero
// Date     D|d 6 sep (dd.mm.yyyy when sep is ".") or D|d 10 sep (yyyy-mm-dd)
// Text     S|s size                                             "s20"
// Pattern  P ... P: '#' a digit, '<' a digit left blank while it is a
//          leading zero, anything else shown as it is              "P##P"
//
// A value that does not fit its picture is never cut: tryFormat gives
// nullopt, format fills the width with '#'. The parsers refuse, with a
// message, whatever they cannot take whole: an amount over the picture's
// or the field's capacity, a third decimal, an impossible date, a text
// longer than its picture or with a character outside Windows-1250.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/date.h"
#include "base/decimal.h"

namespace tolvera {

class Picture {
public:
    enum class Kind { Number, Date, Text, Pattern };
    enum class Mark { Point, Comma }; // the decimal sign

    // nullopt for a picture string this system does not know.
    static std::optional<Picture> tryParse(std::string_view picture);
    // Throws std::invalid_argument for an unknown picture (a program error).
    static Picture parse(std::string_view picture);
    // The amount of `width` positions with a leading minus and two decimals
    // that the entry screens name by width and decimal sign ("17, comma").
    static Picture amount(int width, Mark mark);

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    // Characters the picture shows (dd.mm.yyyy: 10, "P##P": 2).
    int width() const;
    int places() const { return places_; }
    Mark mark() const { return mark_; }
    bool leadingMinus() const { return minus_; }
    bool grouped() const { return group_ != 0; }
    bool blankWhenZero() const { return blank_; }
    // Integer digits a number picture can show (for a negative value when
    // `negative`): what an entry may take at most.
    int integerDigits(bool negative) const;

    // Number pictures: the text right-aligned in width() characters (a file
    // line that wants no leading blanks takes trimBoth of it);
    // pattern pictures: the pattern filled in.
    std::optional<std::string> tryFormat(Decimal v) const;
    std::optional<std::string> tryFormat(std::int64_t v) const;
    std::string format(Decimal v) const;
    std::string format(std::int64_t v) const;
    // Date pictures; an empty text for no date.
    std::string format(Date d) const;
    // Text pictures: the first width() characters of a Windows-1250 text,
    // trailing blanks dropped (a display never changes the value).
    std::string formatText(std::string_view cp1250) const;

    // An empty entry is 0. `fieldDigits` (Dec<N>::kDigits) limits the digits
    // further, decimals included; 0 = the picture alone limits.
    std::optional<Decimal> parseDecimal(std::string_view text, int fieldDigits = 0,
                                        std::string* error = nullptr) const;
    // Whole numbers of number or pattern pictures, limited to lo..hi (the
    // field: LONG by default, 0..255 for a BYTE). An empty entry is 0.
    std::optional<std::int64_t> parseInteger(std::string_view text, std::string* error = nullptr,
                                             std::int64_t lo = INT32_MIN, std::int64_t hi = INT32_MAX) const;
    // An empty entry is no date (Date{}).
    std::optional<Date> parseDate(std::string_view text, std::string* error = nullptr) const;
    // Whether `typed` (UTF-8) is the beginning of an entry this picture's
    // parser takes, or the whole of one: what an entry lets the user type.
    // Numbers take digits, their sign, grouping and decimal mark in their
    // places and no more digits than the picture shows; dates digits and
    // their separator; patterns their digits and literals; texts anything
    // (their length and code page are checked when the entry is read).
    bool mayType(std::string_view typed) const;

    // Entry text in UTF-8 (as the user interface gives it) to Windows-1250.
    // `fieldChars` limits further (the stored field's capacity); 0 = none.
    std::optional<std::string> parseText(std::string_view utf8, std::size_t fieldChars = 0,
                                         std::string* error = nullptr) const;

private:
    Picture() = default;
    std::optional<std::string> formatCents(std::int64_t cents) const;
    std::optional<std::int64_t> readNumber(std::string_view text, std::string* error) const;
    std::optional<std::int64_t> readPattern(std::string_view text, std::string* error) const;
    bool mayTypeNumber(std::string_view s) const;
    bool mayTypeDate(std::string_view s) const;
    bool mayTypePattern(std::string_view s) const;

    Kind kind_ = Kind::Number;
    std::string text_;
    int size_ = 0;          // number: characters; text: characters; date: 6 or 10
    int places_ = 0;
    Mark mark_ = Mark::Point;
    char group_ = 0;        // thousands separator, 0 for none
    char fill_ = ' ';       // ' ' or '0'
    bool minus_ = false;
    bool blank_ = false;
    char dateSep_ = '.';
    std::string pattern_;   // between the two P's
};

} // namespace tolvera
