/*
 * Turns one value between its CSV text and its field in a record, choosing the form by the field's
 * kind. parseCsvValue answers with a reason and leaves the record as it was when a value is
 * refused; appendCsvText goes the opposite way, without quotes, and formatCsvValue wraps it to
 * return a string. csvValueForm puts the accepted forms in words, so it has to change together
 * with parseCsvValue. csvRefusal decides by storage kind which files can be transferred at all.
 */
#include "dictionary/csv_values.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "dictionary/record_access.h"

namespace tolvera {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A whole number with an optional sign; nullopt for anything else.
std::optional<std::int64_t> parseWhole(std::string_view s) {
    // from_chars takes a minus but no plus, so the plus is removed by hand; without the test for a
    // minus after it, "+-5" would pass as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return std::nullopt;
    }
    if (s.empty() || s.front() == '+') return std::nullopt;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Too many digits are still a number: returning the largest value, for a negative text too,
    // makes parseCsvValue report the range instead of "not a whole number".
    if (ec == std::errc::result_out_of_range) return std::numeric_limits<std::int64_t>::max();
    // The whole text must be used up: "12a" stops at the a and is refused.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// A value shown in a message: long texts are cut so the message stays readable.
std::string shown(std::string_view v) {
    constexpr std::size_t kShow = 60;
    if (v.size() <= kShow) return std::string(v);
    // The limit is in bytes. If a two-byte character takes bytes 59 and 60, counted from 0, the
    // cut moves back to 59 and leaves it out whole.
    std::size_t n = kShow;
    while (n > 0 && (static_cast<unsigned char>(v[n]) & 0xC0) == 0x80) --n; // not inside a UTF-8 character
    return std::string(v.substr(0, n)) + "...";
}

std::string describeChar(const std::string& utf8) {
    // A lone byte from 0x80 up is no character in UTF-8, so it is shown as its number.
    if (utf8.size() == 1 && static_cast<unsigned char>(utf8[0]) >= 0x80) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned char>(utf8[0]));
        return std::string("the byte ") + buf + " (the text is not valid UTF-8)";
    }
    return "the character \"" + utf8 + "\" (Windows-1250 cannot hold it)";
}

} // namespace

std::string CsvProblem::text() const {
    std::string t;
    if (line > 0) t = "line " + std::to_string(line);
    if (!field.empty()) {
        t += t.empty() ? "" : ", ";
        t += field;
        t += " \"" + shown(value) + "\"";
    }
    return t.empty() ? reason : t + ": " + reason;
}

std::optional<std::string> parseCsvValue(const FieldDesc& f, std::string_view utf8, void* record) {
    switch (f.kind) {
    case FieldKind::Long:
    case FieldKind::Byte: {
        auto s = trimmed(utf8);
        if (s.empty()) { setInt(record, f, 0); return std::nullopt; }
        auto v = parseWhole(s);
        if (!v) return std::string("not a whole number");
        if (f.kind == FieldKind::Byte) {
            if (*v < 0 || *v > 255) return std::string("outside 0 to 255");
        } else if (*v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max()) {
            return std::string("outside the range of a 32-bit number");
        }
        setInt(record, f, *v);
        return std::nullopt;
    }
    case FieldKind::Date: {
        auto s = trimmed(utf8);
        // A blank goes to parseDmy like any other text, unlike the blank numbers above, which are
        // set to 0 here.
        auto d = Date::parseDmy(s);
        if (!d) return std::string("not a date dd.mm.yyyy");
        setInt(record, f, d->dayNumber());
        return std::nullopt;
    }
    case FieldKind::Decimal: {
        auto s = trimmed(utf8);
        if (s.empty()) { setInt(record, f, 0); return std::nullopt; }
        // Only the decimal point: a comma could be a thousands separator.
        auto d = s.find(',') == std::string_view::npos ? Decimal::parsePlain(s) : std::nullopt;
        if (!d) return std::string("not an amount (digits, a decimal point, at most two decimals, no grouping)");
        // The capacity counts the two decimals: 9 means 7 digits before the point.
        if (!d->fits(f.capacity))
            return "amount over the field's capacity of " + std::to_string(f.capacity) + " digits (" +
                   std::to_string(f.capacity - 2) + " before the decimal point)";
        setInt(record, f, d->cents());
        return std::nullopt;
    }
    case FieldKind::String:
    case FieldKind::CString: {
        std::string bad;
        auto cp = toCp1250(utf8, &bad);
        if (!cp) return "holds " + describeChar(bad);
        if (cp->find('\0') != std::string::npos) return std::string("holds a zero byte");
        auto t = trimRight(*cp);
        // Measured in Windows-1250, where a character is one byte, and after trimRight: a letter
        // of two bytes in UTF-8 counts once.
        if (t.size() > f.capacity)
            return "text of " + std::to_string(t.size()) + " characters, longer than the field's " +
                   std::to_string(f.capacity);
        setText(record, f, t);
        return std::nullopt;
    }
    }
    return std::string("unknown field type");
}

std::string formatCsvValue(const FieldDesc& f, const void* record) {
    std::string s;
    appendCsvText(s, f, record);
    return s;
}

void appendCsvText(std::string& out, const FieldDesc& f, const void* record) {
    switch (f.kind) {
    case FieldKind::Long:
    case FieldKind::Byte: {
        // The longest 64-bit number has 20 characters, sign included, so to_chars has room for any
        // value and its error code is not needed.
        char b[24];
        auto r = std::to_chars(b, b + sizeof b, getInt(record, f));
        out.append(b, r.ptr);
        return;
    }
    case FieldKind::Date: Date::fromDayNumber(static_cast<std::int32_t>(getInt(record, f))).appendDmy(out); return;
    case FieldKind::Decimal: Decimal::fromCents(getInt(record, f)).appendPlain(out); return;
    case FieldKind::String:
    case FieldKind::CString: appendUtf8(out, getText(record, f)); return;
    }
}

std::string csvValueForm(const FieldDesc& f) {
    switch (f.kind) {
    case FieldKind::Long: return "whole number";
    case FieldKind::Byte: return "whole number 0 to 255";
    case FieldKind::Date: return "date dd.mm.yyyy; empty for no date";
    case FieldKind::Decimal:
        return "amount with a decimal point, up to " + std::to_string(f.capacity - 2) + " digits before it";
    case FieldKind::String:
    case FieldKind::CString: return "text of up to " + std::to_string(f.capacity) + " characters";
    }
    return {};
}

std::optional<std::string> csvRefusal(const Layout& l) {
    switch (l.storage) {
    case StorageKind::Keyed: return std::nullopt;
    case StorageKind::Memory:
        return l.label + " is held in memory only while the program runs; it cannot be imported or exported";
    case StorageKind::Text:
        return l.label + " is an e-book work file, written only by the e-book writers; it cannot be imported or exported";
    }
    // Reached only by a storage kind without a case above, which then counts as transferable.
    return std::nullopt;
}

} // namespace tolvera
