// The import limits' reading of a CSV file (transfer_limit.cpp into SQLite,
// server_copy_limit.cpp into the office server): the file read a block at a
// time, each line split at ';' (a quoted value unquoted), each value checked
// as far as the bench's data needs it (digits, a date that exists, a text no
// longer than its field) and converted (dates to day numbers, amounts to
// hundredths).
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/date.h"
#include "dictionary/layout.h"
#include "dictionary/record_access.h"

namespace limit {

using namespace tolvera;

inline bool digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "dd.mm.yyyy" to a day number, "" to 0; false for anything else.
inline bool dayOf(std::string_view s, std::int64_t& day) {
    day = 0;
    if (s.empty()) return true;
    if (s.size() != 10 || s[2] != '.' || s[5] != '.') return false;
    auto num = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = 0; i < n; ++i) v = v * 10 + (s[at + i] - '0');
        return v;
    };
    if (!digits(s.substr(0, 2)) || !digits(s.substr(3, 2)) || !digits(s.substr(6, 4))) return false;
    auto d = Date::fromYmd(num(6, 4), num(3, 2), num(0, 2));
    if (!d) return false;
    day = d->dayNumber();
    return true;
}

// "-1234.56" to hundredths, at most `capacity` digits.
inline bool centsOf(std::string_view s, unsigned capacity, std::int64_t& cents) {
    const bool neg = !s.empty() && s[0] == '-';
    if (neg) s.remove_prefix(1);
    std::int64_t v = 0;
    int frac = -1;
    unsigned n = 0;
    for (char c : s) {
        if (c == '.' && frac < 0) {
            frac = 0;
            continue;
        }
        if (c < '0' || c > '9' || frac >= 2) return false;
        v = v * 10 + (c - '0');
        ++n;
        if (frac >= 0) ++frac;
    }
    while (frac < 2) {
        v *= 10;
        frac = frac < 0 ? 1 : frac + 1;
    }
    cents = neg ? -v : v;
    return n <= capacity;
}

inline std::size_t characters(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}


// Each record of the file, its fields in the layout's order (the header
// must name them so): text(col, utf8) or number(col, value) for each
// value, then row(), which returns false to stop. False on a bad line.
template <class Text, class Number, class Row>
bool readRecords(const char* csv, const Layout& l, Text&& text, Number&& number, Row&& row) {
    std::FILE* f = std::fopen(csv, "rb");
    std::string buf, unquoted;
    std::vector<char> block(1 << 20);
    bool header = true, ok = f != nullptr;
    const int fields = static_cast<int>(l.fields.size());
    std::size_t n;
    while (ok && (n = std::fread(block.data(), 1, block.size(), f)) > 0) {
        buf.append(block.data(), n);
        std::size_t start = 0, e;
        while (ok && (e = buf.find('\n', start)) != std::string::npos) {
            std::string_view line(buf.data() + start, e - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            start = e + 1;
            if (header) { // the fields in the layout's order
                header = false;
                std::string names;
                for (const auto& fd : l.fields) names += (names.empty() ? "" : ";") + fd.name;
                ok = line == names;
                continue;
            }
            int col = 0;
            std::size_t p = 0;
            while (ok && p <= line.size()) {
                std::string_view v;
                std::size_t s;
                if (p < line.size() && line[p] == '"') {
                    // A quoted value, its quotes doubled (within one line here).
                    unquoted.clear();
                    std::size_t i = p + 1;
                    for (; i < line.size(); ++i) {
                        if (line[i] == '"') {
                            if (i + 1 < line.size() && line[i + 1] == '"') ++i;
                            else break;
                        }
                        unquoted += line[i];
                    }
                    v = unquoted;
                    s = i + 1;
                    ok = s >= line.size() || line[s] == ';';
                } else {
                    s = line.find(';', p);
                    if (s == std::string_view::npos) s = line.size();
                    v = line.substr(p, s - p);
                }
                if (col >= fields) {
                    ok = false;
                    break;
                }
                const FieldDesc& fd = l.fields[static_cast<std::size_t>(col)];
                std::int64_t x = 0;
                if (isText(fd)) {
                    ok = characters(v) <= fd.capacity;
                    text(col, v);
                    ++col;
                    p = s + 1;
                    continue;
                }
                if (fd.kind == FieldKind::Date) ok = dayOf(v, x);
                else if (fd.kind == FieldKind::Decimal) ok = centsOf(v, fd.capacity, x);
                else if ((ok = v.size() < 10 && digits(v.substr(!v.empty() && v[0] == '-')))) x = std::atoll(std::string(v).c_str());
                number(col, x);
                ++col;
                p = s + 1;
            }
            ok = ok && col == fields && row();
        }
        buf.erase(0, start);
    }
    if (f) std::fclose(f);
    return ok;
}

} // namespace limit
