#pragma once
// A calendar date as a day number: 1 January of year 1 is day 1, and 0 means
// "no date". Only order, differences and calendar parts are used.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvera {

class Date {
public:
    constexpr Date() = default;
    static constexpr Date fromDayNumber(std::int32_t n) { Date d; d.n_ = n; return d; }
    // nullopt for an impossible date (31.02.2012) or a year outside 1..9999.
    static std::optional<Date> fromYmd(int year, int month, int day);
    static Date today();

    constexpr std::int32_t dayNumber() const { return n_; }
    constexpr bool isNull() const { return n_ == 0; }
    constexpr explicit operator bool() const { return n_ != 0; }
    constexpr auto operator<=>(const Date&) const = default;

    int year() const;
    int month() const;
    int day() const;

    // "31.03.2012"; empty for no date.
    std::string dmy() const;
    // The same added to `out` (an export's line, without a string of its own).
    void appendDmy(std::string& out) const;
    // "2012-03-31"; empty for no date.
    std::string iso() const;

    // "31.03.2012" (also "1.3.2012"); an empty text is no date (Date{}).
    // nullopt for anything that is not a real date.
    static std::optional<Date> parseDmy(std::string_view s);
    // "2012-03-31"; empty is no date.
    static std::optional<Date> parseIso(std::string_view s);

private:
    struct Ymd { int y, m, d; };
    Ymd ymd() const;
    std::int32_t n_ = 0;
};

// A date with the time of day (24-hour clock).
struct DateTime {
    Date date;
    int hour = 0, minute = 0, second = 0;
};
// The local date and time now, both read at one instant.
DateTime localDateTime();

} // namespace tolvera
