/*
 * Turns a short picture string into display rules, then formats values by those rules and reads
 * typed text back. parse and amount both go through tryParse, so the other methods rely on the
 * ranges it checked, such as at most two decimal places. Amounts travel as a count of cents:
 * readNumber makes cents of a text, and formatCents both writes them and tells the parsers whether
 * a value fits. Mistyped text gives nullopt and a message, while a formatter or parser called on
 * the wrong kind of picture throws std::logic_error. The mayType checks resemble the parsers but
 * let unfinished text pass.
 */
#include "base/pictures.h"

#include <cstdio>
#include <stdexcept>

#include "base/text.h"

namespace tolvera {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of digits as a number of at most `maxLen` digits.
bool readDigits(std::string_view s, std::size_t& i, int& out, std::size_t maxLen) {
    // On success `i` stands behind the last digit taken; without a digit both `i` and `out` keep
    // their values. Digits beyond maxLen are left for the caller, whose next check then refuses
    // them: "n1234" gives size 123 and fails on the "4". The callers' limits of one to five digits
    // also keep the sum within an int.
    std::size_t start = i;
    int v = 0;
    while (i < s.size() && isDigit(s[i]) && i - start < maxLen) v = v * 10 + (s[i++] - '0');
    if (i == start) return false;
    out = v;
    return true;
}

std::string quoted(std::string_view s) { return "„" + std::string(s) + "“"; }

void setError(std::string* error, std::string msg) {
    if (error) *error = std::move(msg);
}

// Amounts beyond this many units are far over any field and are refused
// before the arithmetic could get anywhere near the limits of int64.
constexpr std::uint64_t kMaxUnits = 10'000'000'000'000'000ull; // 10^16

} // namespace

std::optional<Picture> Picture::tryParse(std::string_view pic) {
    Picture p;
    // The string is kept as given, with a leading '@', since the messages of the logic errors
    // quote it; only the local view loses the '@' below.
    p.text_ = std::string(pic);
    if (!pic.empty() && pic.front() == '@') pic.remove_prefix(1);
    if (pic.empty()) return std::nullopt;
    const char k = static_cast<char>(pic.front() & ~0x20); // upper case
    std::size_t i = 1;
    // Each kind must use up its whole string, so an unknown trailing option makes the picture
    // unknown instead of being ignored.
    auto atEnd = [&] { return i == pic.size(); };

    if (k == 'N') {
        p.kind_ = Kind::Number;
        if (i < pic.size() && pic[i] == '-') { p.minus_ = true; ++i; }
        bool noGroup = false;
        // A '0' here is the fill and not part of the size: "n010" is a zero-filled picture of size
        // 10. It has to be taken before the size is read.
        if (i < pic.size() && (pic[i] == '_' || pic[i] == '0')) {
            noGroup = true;
            p.fill_ = pic[i] == '0' ? '0' : ' ';
            ++i;
        }
        if (!readDigits(pic, i, p.size_, 3) || p.size_ < 1) return std::nullopt;
        bool pointGroup = false;
        // Steps over the '.' only when '`' follows, so that the next test sees the '`' and takes
        // it as the decimal sign. A '.' alone stays in place and is the decimal sign itself.
        if (i + 1 < pic.size() && pic[i] == '.' && pic[i + 1] == '`') { pointGroup = true; ++i; }
        if (i < pic.size() && (pic[i] == '.' || pic[i] == '`')) {
            p.mark_ = pic[i] == '`' ? Mark::Comma : Mark::Point;
            ++i;
            if (!readDigits(pic, i, p.places_, 1) || p.places_ > 2) return std::nullopt;
        }
        if (i < pic.size() && (pic[i] == 'B' || pic[i] == 'b')) { p.blank_ = true; ++i; }
        if (!atEnd()) return std::nullopt;
        // Settled last because the default separator depends on the decimal sign just read:
        // "n-15.2" groups with ',' and "n-15`2" with '.', so the two signs differ.
        if (pointGroup) p.group_ = '.';
        else if (!noGroup) p.group_ = p.mark_ == Mark::Comma ? '.' : ',';
        return p;
    }
    if (k == 'D') {
        p.kind_ = Kind::Date;
        // The size only selects the order of the parts: 6 puts the day first, 10 the year. Both
        // show a four-digit year, which is why width() is 10 for either.
        if (!readDigits(pic, i, p.size_, 2) || (p.size_ != 6 && p.size_ != 10)) return std::nullopt;
        // Used when the string ends after the size: "d6" separates with '/', "d10" with '-'.
        p.dateSep_ = p.size_ == 6 ? '/' : '-';
        if (i < pic.size()) {
            char c = pic[i++];
            if (c != '.' && c != '-' && c != '/' && c != ' ') return std::nullopt;
            p.dateSep_ = c;
        }
        if (!atEnd()) return std::nullopt;
        return p;
    }
    if (k == 'S') {
        p.kind_ = Kind::Text;
        if (!readDigits(pic, i, p.size_, 5) || p.size_ < 1 || !atEnd()) return std::nullopt;
        return p;
    }
    if (k == 'P') {
        p.kind_ = Kind::Pattern;
        // Three characters are the least that leave something between the two P's; the length test
        // also keeps a lone "P" from serving as its own closing letter.
        if (pic.size() < 3 || (pic.back() & ~0x20) != 'P') return std::nullopt;
        p.pattern_ = std::string(pic.substr(1, pic.size() - 2));
        // A pattern needs at least one digit slot, or no number could be shown in it.
        if (p.pattern_.find_first_of("#<") == std::string::npos) return std::nullopt;
        return p;
    }
    return std::nullopt;
}

Picture Picture::parse(std::string_view pic) {
    auto p = tryParse(pic);
    if (!p) throw std::invalid_argument("unknown picture \"" + std::string(pic) + "\"");
    return *p;
}

// Builds the picture string and parses it, so both ways of naming a picture follow the same rules:
// width 17 with a comma becomes "n-17`2". A width outside 1 to 999 throws, as parse does for an
// unknown picture.
Picture Picture::amount(int width, Mark mark) {
    return parse("n-" + std::to_string(width) + (mark == Mark::Comma ? "`2" : ".2"));
}

int Picture::width() const {
    switch (kind_) {
    case Kind::Date: return 10;
    case Kind::Pattern: return static_cast<int>(pattern_.size());
    default: return size_;
    }
}

// Tries one digit more at a time until sign, separators, decimal sign and decimals no longer fit.
// For "n-14.2" nine digits take 9 + 2 + 3 = 14 characters and fit, but a minus makes 15, so the
// result is 9 for positive and 8 for negative values. It is 0 when not even one digit fits.
int Picture::integerDigits(bool negative) const {
    if (kind_ != Kind::Number) return 0;
    int best = 0;
    for (int d = 1; d <= 18; ++d) {
        int len = (negative ? 1 : 0) + d + (group_ ? (d - 1) / 3 : 0) + (places_ ? 1 + places_ : 0);
        if (len > size_) break;
        best = d;
    }
    return best;
}

std::optional<std::string> Picture::formatCents(std::int64_t cents) const {
    // A blanked zero still fills the full size, so columns stay aligned.
    if (blank_ && cents == 0) return std::string(static_cast<std::size_t>(size_), ' ');
    const bool neg = cents < 0;
    if (neg && !minus_) return std::nullopt;
    // Negated as an unsigned number, because the lowest int64 has no positive counterpart and
    // negating it as signed would overflow.
    std::uint64_t v = neg ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    // Fewer than two places: round half away from zero.
    static constexpr std::uint64_t kPow[] = {1, 10, 100};
    // Drops the decimals the picture does not show. With no places, 150 cents give div 100 and
    // (150 + 50) / 100 = 2; with two places div is 1 and nothing changes. The index stays in the
    // table because places_ is 0 to 2.
    const std::uint64_t div = kPow[2 - places_];
    v = (v + div / 2) / div;
    const std::uint64_t units = v / kPow[places_];
    const std::uint64_t frac = v % kPow[places_];

    std::string digits = std::to_string(units);
    std::string intPart;
    if (group_) {
        for (std::size_t k = 0; k < digits.size(); ++k) {
            // A separator goes before a digit when the digits still to come, that one included,
            // are a multiple of three: "1234567" gets them at k = 1 and k = 4. The test on k keeps
            // one from leading the number.
            if (k && (digits.size() - k) % 3 == 0) intPart += group_;
            intPart += digits[k];
        }
    } else {
        intPart = digits;
    }
    std::string fracPart;
    if (places_) {
        fracPart += mark_ == Mark::Comma ? ',' : '.';
        std::string f = std::to_string(frac);
        // Restores the zeros lost in to_string: 5 cents become "05". The remainder is below 10 to
        // the power of places_, so the subtraction cannot go below zero.
        fracPart += std::string(static_cast<std::size_t>(places_) - f.size(), '0') + f;
    }
    const std::size_t used = (neg ? 1 : 0) + intPart.size() + fracPart.size();
    // Has to come before the subtraction for `pad`, which is unsigned and would wrap to a huge
    // count.
    if (used > static_cast<std::size_t>(size_)) return std::nullopt;
    std::string out;
    out.reserve(static_cast<std::size_t>(size_));
    const std::size_t pad = static_cast<std::size_t>(size_) - used;
    // With zeros the sign stands before the fill, with blanks directly before the digits: -1234 in
    // six characters is "-01234" or " -1234".
    if (fill_ == '0') {
        if (neg) out += '-';
        out.append(pad, '0');
    } else {
        out.append(pad, ' ');
        if (neg) out += '-';
    }
    out += intPart;
    out += fracPart;
    return out;
}

std::optional<std::string> Picture::tryFormat(Decimal v) const {
    if (kind_ != Kind::Number) throw std::logic_error("picture \"" + text_ + "\" does not show amounts");
    return formatCents(v.cents());
}

std::optional<std::string> Picture::tryFormat(std::int64_t v) const {
    if (kind_ == Kind::Number) {
        std::int64_t c;
        // Whole numbers share formatCents, so they are scaled to cents first; one too large for
        // that counts as not fitting.
        if (__builtin_mul_overflow(v, std::int64_t{100}, &c)) return std::nullopt;
        return formatCents(c);
    }
    if (kind_ != Kind::Pattern) throw std::logic_error("picture \"" + text_ + "\" does not show numbers");
    std::size_t slots = 0;
    for (char c : pattern_) slots += c == '#' || c == '<';
    if (v < 0) return std::nullopt;
    std::string digits = std::to_string(v);
    if (digits.size() > slots) return std::nullopt;
    // Gives the number exactly one digit per slot, so the loop below can take them in step with
    // the pattern: 7 in "##" becomes "07".
    digits.insert(0, slots - digits.size(), '0');
    std::string out;
    std::size_t k = 0;
    bool leading = true;
    for (char c : pattern_) {
        if (c != '#' && c != '<') { out += c; continue; }
        char d = digits[k++];
        if (d != '0' || c == '#') leading = false;
        // `k` is already past the current digit, so `k < slots` is false at the last slot and a
        // zero there is shown: 0 in "<<" gives " 0". A '#' or a nonzero digit ends the blanking
        // for the slots after it.
        out += c == '<' && leading && k < slots ? ' ' : d;
    }
    return out;
}

std::string Picture::format(Decimal v) const {
    auto s = tryFormat(v);
    return s ? *s : std::string(static_cast<std::size_t>(width()), '#');
}

std::string Picture::format(std::int64_t v) const {
    auto s = tryFormat(v);
    return s ? *s : std::string(static_cast<std::size_t>(width()), '#');
}

std::string Picture::format(Date d) const {
    if (kind_ != Kind::Date) throw std::logic_error("picture \"" + text_ + "\" does not show dates");
    if (d.isNull()) return {};
    char b[32];
    const char s = dateSep_;
    if (size_ == 6) std::snprintf(b, sizeof b, "%02d%c%02d%c%04d", d.day(), s, d.month(), s, d.year());
    else std::snprintf(b, sizeof b, "%04d%c%02d%c%02d", d.year(), s, d.month(), s, d.day());
    return b;
}

std::string Picture::formatText(std::string_view cp1250) const {
    if (kind_ != Kind::Text) throw std::logic_error("picture \"" + text_ + "\" does not show texts");
    // Windows-1250 has one byte per character, so cutting by bytes cannot split one. Trimming
    // follows the cut because the cut may end on a blank: "Novi Sad" in "s5" becomes "Novi " and
    // then "Novi".
    return std::string(trimRight(cp1250.substr(0, std::min(cp1250.size(), static_cast<std::size_t>(size_)))));
}

// Reads the text in one pass: sign, integer digits with optional grouping, then decimals. The
// result is in cents whatever places_ is, which is the unit formatCents takes. Size limits of
// field and picture are left to the callers.
std::optional<std::int64_t> Picture::readNumber(std::string_view text, std::string* error) const {
    std::string_view s = trimBoth(text);
    if (s.empty()) return 0;
    auto bad = [&] { setError(error, "Pogrešan broj: " + quoted(text) + "."); return std::nullopt; };
    bool neg = false;
    if (s.front() == '-' || s.front() == '+') {
        neg = s.front() == '-';
        s.remove_prefix(1);
    }
    if (neg && !minus_) {
        setError(error, "Negativan broj nije dozvoljen: " + quoted(text) + ".");
        return std::nullopt;
    }
    // Without decimal places there is no decimal sign, so a '.' or ',' that is not the grouping
    // separator ends the scan and is refused below.
    const char decCh = places_ ? (mark_ == Mark::Comma ? ',' : '.') : 0;
    std::uint64_t units = 0;
    int intDigits = 0, group = 0;
    bool sawSep = false, tooBig = false;
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (isDigit(c)) {
            if (units >= kMaxUnits) tooBig = true;
            else units = units * 10 + static_cast<unsigned>(c - '0');
            ++intDigits;
            ++group;
        } else if (group_ && c == group_) {
            // Separators only between whole groups of three: "1.234,56" is read,
            // "1.23" or "12.5" is refused rather than guessed at.
            if (intDigits == 0 || (sawSep ? group != 3 : group > 3)) return bad();
            sawSep = true;
            group = 0;
        } else {
            break;
        }
    }
    // The loop checks a group only when the next separator arrives, so the last one is checked
    // here: "1.23" ends with a group of two.
    if (sawSep && group != 3) return bad();
    std::int64_t frac = 0;
    int fracDigits = 0;
    if (i < s.size() && decCh && s[i] == decCh) {
        for (++i; i < s.size() && isDigit(s[i]); ++i) {
            if (++fracDigits > places_) {
                setError(error, "Najviše " + std::to_string(places_) + " decimale: " + quoted(text) + ".");
                return std::nullopt;
            }
            frac = frac * 10 + (s[i] - '0');
        }
        // Scales the decimals to cents by the number typed: "1,5" gives 5 and then 50, "1,05"
        // stays 5.
        for (int k = fracDigits; k < 2; ++k) frac *= 10;
    }
    // Unread characters mean a stray sign or letter. One digit on either side of the decimal sign
    // is enough, so "12," and ",5" are read, while a lone "-" or "," is not.
    if (i != s.size() || (intDigits == 0 && fracDigits == 0)) return bad();
    if (tooBig) {
        setError(error, "Broj " + quoted(text) + " je prevelik.");
        return std::nullopt;
    }
    const std::int64_t cents = static_cast<std::int64_t>(units) * 100 + frac;
    return neg ? -cents : cents;
}

std::optional<Decimal> Picture::parseDecimal(std::string_view text, int fieldDigits, std::string* error) const {
    if (kind_ != Kind::Number) throw std::logic_error("picture \"" + text_ + "\" does not take amounts");
    auto c = readNumber(text, error);
    if (!c) return std::nullopt;
    const Decimal v = Decimal::fromCents(*c);
    // The field is tested before the picture, so its message, which names the largest amount, wins
    // when both are exceeded.
    if (fieldDigits > 0 && !v.fits(fieldDigits)) {
        // The largest amount the field holds, as the entry shows amounts.
        std::int64_t most = 0;
        // Counts in cents, as fieldDigits includes the decimals: 9 digits give 999999999, shown as
        // 9.999.999,99 with a decimal comma. If the picture is too narrow for that amount, the
        // message leaves it out.
        for (int k = 0; k < fieldDigits; ++k) most = most * 10 + 9;
        auto shown = formatCents(most);
        setError(error, "Iznos " + quoted(trimBoth(text)) + " je prevelik: polje prima najviše " +
                            std::to_string(fieldDigits) + " cifara" +
                            (shown ? ", do " + std::string(trimBoth(*shown)) : std::string()) + ".");
        return std::nullopt;
    }
    // Formats only to learn whether the amount fits; the text is dropped. This way whatever is
    // accepted can also be shown by the same picture.
    if (!formatCents(*c)) {
        setError(error, "Iznos " + quoted(trimBoth(text)) + " je prevelik: ne stane u " +
                            std::to_string(size_) + " mjesta.");
        return std::nullopt;
    }
    return v;
}

// Takes either bare digits, at most one per slot, or a text that follows the pattern character by
// character. An empty entry has no character outside the digits, so it goes the first way and
// gives 0.
std::optional<std::int64_t> Picture::readPattern(std::string_view text, std::string* error) const {
    std::string_view s = trimBoth(text);
    std::size_t slots = 0;
    for (char c : pattern_) slots += c == '#' || c == '<';
    auto bad = [&] {
        setError(error, "Pogrešan broj: " + quoted(text) + " (oblik " + pattern_ + ").");
        return std::nullopt;
    };
    std::int64_t v = 0;
    if (s.find_first_not_of("0123456789") == std::string_view::npos) {
        if (s.size() > slots) return bad();
        for (char c : s) v = v * 10 + (c - '0');
        return v;
    }
    // Otherwise the text must follow the pattern, literals included.
    if (text.size() != pattern_.size()) return bad();
    for (std::size_t k = 0; k < pattern_.size(); ++k) {
        const char p = pattern_[k], c = text[k];
        if (p == '#' || p == '<') {
            if (isDigit(c)) v = v * 10 + (c - '0');
            else if (!(p == '<' && c == ' ')) return bad();
        } else if (c != p) {
            return bad();
        }
    }
    return v;
}

std::optional<std::int64_t> Picture::parseInteger(std::string_view text, std::string* error, std::int64_t lo,
                                                  std::int64_t hi) const {
    std::optional<std::int64_t> v;
    if (kind_ == Kind::Pattern) {
        v = readPattern(text, error);
    } else if (kind_ == Kind::Number) {
        auto c = readNumber(text, error);
        if (!c) return std::nullopt;
        // The number comes back in cents, so a remainder means decimals other than zero were
        // typed: "5,00" passes where the picture has decimals, "5,50" does not.
        if (*c % 100) {
            setError(error, "Treba cijeli broj: " + quoted(text) + ".");
            return std::nullopt;
        }
        v = *c / 100;
        // Separators count here too: "n4" refuses 1234, since "1,234" takes five characters.
        if (!formatCents(*c)) {
            setError(error, "Broj " + quoted(trimBoth(text)) + " ima previše cifara.");
            return std::nullopt;
        }
    } else {
        throw std::logic_error("picture \"" + text_ + "\" does not take numbers");
    }
    // `v` is empty when readPattern refused the text; its message is already set and must not be
    // replaced.
    if (v && (*v < lo || *v > hi)) {
        setError(error, "Broj " + quoted(trimBoth(text)) + " nije između " + std::to_string(lo) + " i " +
                            std::to_string(hi) + ".");
        return std::nullopt;
    }
    return v;
}

std::optional<Date> Picture::parseDate(std::string_view text, std::string* error) const {
    if (kind_ != Kind::Date) throw std::logic_error("picture \"" + text_ + "\" does not take dates");
    std::string_view s = trimBoth(text);
    if (s.empty()) return Date{};
    const std::string form = size_ == 6 ? std::string("dd") + dateSep_ + "mm" + dateSep_ + "gggg"
                                        : std::string("gggg") + dateSep_ + "mm" + dateSep_ + "dd";
    auto bad = [&] {
        setError(error, "Pogrešan datum: " + quoted(text) + " (treba " + form + ").");
        return std::nullopt;
    };
    // Must come before the parts are read, or the closing separator would be left over and refused
    // at the end.
    if (size_ == 6 && s.back() == dateSep_) s.remove_suffix(1); // "31.03.2012."
    int part[3];
    std::size_t i = 0;
    for (int k = 0; k < 3; ++k) {
        const bool year = size_ == 6 ? k == 2 : k == 0;
        const std::size_t start = i;
        // Day and month may have one digit, so "1.3.2012" gives the parts 1, 3 and 2012. The year
        // needs all four, so a short one is refused rather than completed.
        if (!readDigits(s, i, part[k], year ? 4 : 2)) return bad();
        if (year && i - start != 4) return bad();
        if (k < 2) {
            if (i >= s.size() || s[i] != dateSep_) return bad();
            ++i;
        }
    }
    if (i != s.size()) return bad();
    const int y = size_ == 6 ? part[2] : part[0];
    const int d = size_ == 6 ? part[0] : part[2];
    // The loop checks only the form; whether the day exists in that month is decided here.
    auto date = Date::fromYmd(y, part[1], d);
    if (!date) {
        setError(error, "Nemoguć datum: " + quoted(s) + ".");
        return std::nullopt;
    }
    return date;
}

bool Picture::mayType(std::string_view typed) const {
    // Blanks around the value are read away; inside it they are no part of it.
    std::string_view s = trimBoth(typed);
    switch (kind_) {
    case Kind::Text: return true;
    case Kind::Number: return mayTypeNumber(s);
    case Kind::Date: return mayTypeDate(s);
    // Only trailing blanks are cut, as leading ones may fill '<' slots. For a text of nothing but
    // blanks find_last_not_of gives npos, and npos + 1 wraps to 0, which leaves an empty text.
    case Kind::Pattern: return mayTypePattern(typed.substr(0, typed.find_last_not_of(' ') + 1));
    }
    return false;
}

// Follows the grouping rules of readNumber but does not check the last group or ask for a digit,
// since more may be typed: "-" and "1.2" pass here with '.' as separator.
bool Picture::mayTypeNumber(std::string_view s) const {
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && s[i] == '-') {
        if (!minus_) return false;
        neg = true;
        ++i;
    }
    const char decCh = places_ ? (mark_ == Mark::Comma ? ',' : '.') : 0;
    // Depends on the sign just read, because a minus takes one of the picture's characters.
    const int maxDigits = integerDigits(neg);
    int intDigits = 0, group = 0, fracDigits = 0;
    bool sawSep = false, sawMark = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (isDigit(c)) {
            if (sawMark) {
                if (++fracDigits > places_) return false;
            } else {
                if (++intDigits > maxDigits) return false;
                // Grouped digits come in threes after the first separator.
                if (++group > 3 && sawSep) return false;
            }
        } else if (group_ && c == group_ && !sawMark) {
            if (group == 0 || (sawSep ? group != 3 : group > 3)) return false;
            sawSep = true;
            group = 0;
        } else if (decCh && c == decCh && !sawMark) {
            if (sawSep && group != 3) return false;
            sawMark = true;
        } else {
            return false;
        }
    }
    return true;
}

bool Picture::mayTypeDate(std::string_view s) const {
    // dd.mm.yyyy (a separator after the year is read away) or yyyy-mm-dd.
    const int lengths[3] = {size_ == 6 ? 2 : 4, 2, size_ == 6 ? 4 : 2};
    int part = 0, len = 0;
    for (char c : s) {
        if (isDigit(c)) {
            // The test of `part` comes first and keeps the index within `lengths`; it also refuses
            // digits after the separator that closes the year.
            if (part > 2 || ++len > lengths[part]) return false;
        } else if (c == dateSep_) {
            if (len == 0 || part > 2) return false;
            // A third separator is taken only behind a full year in the day-first order, as
            // parseDate drops one there.
            if (part == 2 && (size_ != 6 || len != 4)) return false;
            ++part;
            len = 0;
        } else {
            return false;
        }
    }
    return true;
}

bool Picture::mayTypePattern(std::string_view s) const {
    std::size_t slots = 0;
    for (char c : pattern_) slots += c == '#' || c == '<';
    if (s.find_first_not_of("0123456789") == std::string_view::npos) return s.size() <= slots;
    // Else it follows the pattern, literals included, as far as it goes.
    if (s.size() > pattern_.size()) return false;
    for (std::size_t k = 0; k < s.size(); ++k) {
        const char p = pattern_[k], c = s[k];
        if (p == '#' || p == '<') {
            if (!isDigit(c) && !(p == '<' && c == ' ')) return false;
        } else if (c != p) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> Picture::parseText(std::string_view utf8, std::size_t fieldChars,
                                              std::string* error) const {
    if (kind_ != Kind::Text) throw std::logic_error("picture \"" + text_ + "\" does not take texts");
    std::string badChar;
    // Only trailing blanks go; leading ones are kept as part of the text.
    auto cp = toCp1250(trimRight(utf8), &badChar);
    if (!cp) {
        // A character outside ASCII takes at least two bytes in UTF-8, so a single byte from 0x80
        // up is no character and cannot be quoted in the message.
        const bool malformed = badChar.size() == 1 && static_cast<unsigned char>(badChar[0]) >= 0x80;
        setError(error, malformed ? std::string("Tekst nije ispravno kodiran.")
                                  : "Znak " + quoted(badChar) +
                                        " nije dozvoljen: nema ga u kodnoj stranici Windows-1250.");
        return std::nullopt;
    }
    std::size_t limit = static_cast<std::size_t>(size_);
    if (fieldChars && fieldChars < limit) limit = fieldChars;
    // Measured after the conversion, when one byte is one character: "čaj" has four bytes in UTF-8
    // but counts as three.
    if (cp->size() > limit) {
        setError(error, "Tekst je duži od " + std::to_string(limit) + " znakova.");
        return std::nullopt;
    }
    return cp;
}

} // namespace tolvera
