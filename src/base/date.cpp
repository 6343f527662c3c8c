/*
 * Converts between calendar dates, day numbers and the two text forms, DD.MM.YYYY and YYYY-MM-DD.
 * Both parsers end in fromYmd, which checks month lengths and leap years, and both writers take
 * their parts from ymd(), the inverse of daysFromCivil. Day number 0 is no date, so the accessors
 * and writers test for it before they call ymd().
 */
#include "base/date.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "base/platform/system.h"

namespace tolvera {

namespace {
// Days from 0001-01-01 (day 1) by the proleptic Gregorian calendar, after
// the well-known civil-from-days algorithm shifted to that epoch.

std::int64_t daysFromCivil(int y, int m, int d) {
    // Years are counted from 1 March, which puts the leap day at the end; January and February
    // belong to the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year from 1 March, counted from 0: 1 April gives (153 * 1 + 2) / 5 = 31, and 1
    // January gives (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153u * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468; // days since 1970-01-01
}

// daysFromCivil(1, 1, 1) is 306 - 719468 = -719162, so kDay1 is -719163 and 1970-01-01 becomes day
// 719163.
const std::int64_t kDay1 = daysFromCivil(1, 1, 1) - 1; // so that 0001-01-01 is 1

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int monthDays(int y, int m) {
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : d[m - 1];
}

// At most four digits, so the sum cannot overflow. Signs and inner spaces are refused, leading
// zeros are not, and `out` is written only on success.
bool parseInt(std::string_view s, int& out) {
    if (s.empty() || s.size() > 4) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}
} // namespace

// The tests run from left to right, so monthDays indexes its table only with a month of 1..12. The
// highest date, 31.12.9999, is day 3652059 and fits 32 bits.
std::optional<Date> Date::fromYmd(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > monthDays(year, month))
        return std::nullopt;
    return fromDayNumber(static_cast<std::int32_t>(daysFromCivil(year, month, day) - kDay1));
}

DateTime localDateTime() {
    const std::tm tm = platform::localNow();
    DateTime now;
    // tm counts years from 1900 and months from 0. A date that fromYmd refuses becomes no date.
    now.date = Date::fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday).value_or(Date{});
    now.hour = tm.tm_hour;
    now.minute = tm.tm_min;
    now.second = tm.tm_sec;
    return now;
}

Date Date::today() { return localDateTime().date; }

Date::Ymd Date::ymd() const {
    // Days since 1 March of year 0: day 1 gives 1 - 719163 + 719468 = 306.
    std::int64_t z = static_cast<std::int64_t>(n_) + kDay1 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365. The last day of a 400-year span shows why
    // each term is there: 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0. For day 1, doy 306 gives mp 10, d 1 and m 1, and the year goes
    // from 0 to 1 because January belongs to the next calendar year.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

int Date::year() const { return n_ ? ymd().y : 0; }
int Date::month() const { return n_ ? ymd().m : 0; }
int Date::day() const { return n_ ? ymd().d : 0; }

std::string Date::dmy() const {
    std::string s;
    appendDmy(s);
    return s;
}

void Date::appendDmy(std::string& out) const {
    if (!n_) return;
    auto [y, m, d] = ymd();
    // There is room for four digits of the year, so it must not pass 9999; fromYmd keeps to that,
    // while fromDayNumber takes any number. The array has no closing zero, so its size is passed
    // to append.
    const char b[10] = {static_cast<char>('0' + d / 10), static_cast<char>('0' + d % 10), '.',
                        static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10), '.',
                        static_cast<char>('0' + y / 1000), static_cast<char>('0' + y / 100 % 10),
                        static_cast<char>('0' + y / 10 % 10), static_cast<char>('0' + y % 10)};
    out.append(b, sizeof b);
}

std::string Date::iso() const {
    if (!n_) return {};
    auto [y, m, d] = ymd();
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, d);
    return b;
}

std::optional<Date> Date::parseDmy(std::string_view s) {
    s = trim(s);
    if (s.empty()) return Date{};
    auto p1 = s.find('.');
    if (p1 == std::string_view::npos) return std::nullopt;
    auto p2 = s.find('.', p1 + 1);
    if (p2 == std::string_view::npos) return std::nullopt;
    std::string_view ys = s.substr(p2 + 1);
    if (!ys.empty() && ys.back() == '.') ys.remove_suffix(1); // "31.03.2010."
    int d, m, y;
    // The chain stops at the first failure, so fromYmd is reached only with all three numbers set.
    // The year needs four digits: 1.3.12 is refused rather than read as year 12.
    if (!parseInt(s.substr(0, p1), d) || !parseInt(s.substr(p1 + 1, p2 - p1 - 1), m) || ys.size() != 4 ||
        !parseInt(ys, y))
        return std::nullopt;
    return fromYmd(y, m, d);
}

std::optional<Date> Date::parseIso(std::string_view s) {
    s = trim(s);
    if (s.empty()) return Date{};
    // Positions are fixed here, so 2012-3-31, with nine characters, is refused.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
    int y, m, d;
    if (!parseInt(s.substr(0, 4), y) || !parseInt(s.substr(5, 2), m) || !parseInt(s.substr(8, 2), d))
        return std::nullopt;
    return fromYmd(y, m, d);
}

} // namespace tolvera
