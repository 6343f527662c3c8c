#include "base/text.h"

#include <array>
#include <cstddef>

namespace tolvera {

namespace {

// Unicode of the Windows-1250 bytes 0x80..0xFF; 0 where the code page has no character.
constexpr char16_t kHigh[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Reverse of kHigh; every character of the code page lies below U+2200.
struct Reverse {
    std::array<std::uint8_t, 0x2200> b{};
    Reverse() {
        for (int i = 0; i < 128; ++i)
            if (kHigh[i]) b[kHigh[i]] = static_cast<std::uint8_t>(0x80 + i);
    }
};
const Reverse kReverse;

int fromUnicode(char32_t u) {
    if (u < 0x80) return static_cast<int>(u);
    if (u >= kReverse.b.size() || !kReverse.b[u]) return -1;
    return kReverse.b[u];
}

// Sort weights of the Windows-1250 bytes: letters ignore case and follow the
// Bosnian alphabet; everything else keeps its byte order below or above them.
struct Weights {
    std::array<std::uint16_t, 256> w{};
    Weights() {
        for (int b = 0; b < 256; ++b) w[b] = static_cast<std::uint16_t>(b < 'A' ? b : 2000 + b);
        auto letter = [&](int lower, int upper, std::uint16_t weight) {
            w[lower] = weight;
            if (upper >= 0) w[upper] = weight;
        };
        for (int c = 'a'; c <= 'z'; ++c) letter(c, c - 'a' + 'A', static_cast<std::uint16_t>(100 + (c - 'a') * 8));
        auto after = [&](int base, int lower, int upper, int step) {
            letter(lower, upper, static_cast<std::uint16_t>(100 + (base - 'a') * 8 + step));
        };
        after('c', 0xE8, 0xC8, 1); // č Č
        after('c', 0xE6, 0xC6, 2); // ć Ć
        after('d', 0xF0, 0xD0, 1); // đ Đ
        after('s', 0x9A, 0x8A, 1); // š Š
        after('z', 0x9E, 0x8E, 1); // ž Ž
        // The characters between 'Z' and 'a' and after 'z' keep their place
        // relative to each other, after all letters.
        for (int b : {int('['), int('\\'), int(']'), int('^'), int('_'), int('`'), int('{'), int('|'), int('}'), int('~'), 0x7F}) w[b] = static_cast<std::uint16_t>(1000 + b);
    }
};
const Weights kWeights;

// Decodes one UTF-8 character; returns false on malformed input.
bool decode(std::string_view s, std::size_t& i, char32_t& out) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) { out = c; ++i; return true; }
    int n;
    char32_t u;
    if ((c & 0xE0) == 0xC0) { n = 1; u = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { n = 2; u = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { n = 3; u = c & 0x07; }
    else return false;
    if (i + static_cast<std::size_t>(n) >= s.size()) return false;
    for (int k = 1; k <= n; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return false;
        u = (u << 6) | (cc & 0x3F);
    }
    // Overlong forms ("C1 81" for 'A'), surrogates and values past U+10FFFF
    // are malformed: accepting them would let a byte sneak past the checks.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (u < kMin[n] || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF) return false;
    i += static_cast<std::size_t>(n) + 1;
    out = u;
    return true;
}

void putUtf8(std::string& out, char32_t u) {
    if (u < 0x80) out += static_cast<char>(u);
    else if (u < 0x800) { out += static_cast<char>(0xC0 | (u >> 6)); out += static_cast<char>(0x80 | (u & 0x3F)); }
    else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

} // namespace

std::optional<std::string> toCp1250(std::string_view utf8, std::string* badChar) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) { out += static_cast<char>(c); ++i; continue; }
        std::size_t start = i;
        char32_t u;
        if (!decode(utf8, i, u)) {
            if (badChar) *badChar = std::string(utf8.substr(start, 1));
            return std::nullopt;
        }
        int b = fromUnicode(u);
        if (b < 0) {
            if (badChar) *badChar = std::string(utf8.substr(start, i - start));
            return std::nullopt;
        }
        out += static_cast<char>(b);
    }
    return out;
}

long toCp1250Into(std::string_view utf8, char* out, std::size_t room) {
    std::size_t n = 0, i = 0;
    while (i < utf8.size()) {
        // A run of ASCII is the same bytes in both.
        const std::size_t run = asciiRun(utf8.substr(i));
        if (run > 0) {
            if (n < room) std::memcpy(out + n, utf8.data() + i, std::min(run, room - n));
            n += run;
            i += run;
            continue;
        }
        char32_t u;
        int b;
        if (!decode(utf8, i, u) || (b = fromUnicode(u)) < 0) return -1;
        if (n < room) out[n] = static_cast<char>(b);
        ++n;
    }
    return static_cast<long>(n);
}

void appendUtf8(std::string& out, std::string_view cp) {
    std::size_t i = 0;
    while (i < cp.size()) {
        // A run of ASCII in one append (most texts are all of it).
        const std::size_t j = i + asciiRun(cp.substr(i));
        out.append(cp.data() + i, j - i);
        if (j == cp.size()) return;
        const unsigned char c = static_cast<unsigned char>(cp[j]);
        if (char16_t u = kHigh[c - 0x80]) putUtf8(out, u);
        else out += '?'; // a byte the code page leaves undefined
        i = j + 1;
    }
}

std::string toUtf8(std::string_view cp) {
    std::string out;
    out.reserve(cp.size() + cp.size() / 8);
    appendUtf8(out, cp);
    return out;
}

std::uint16_t bosnianWeight(unsigned char cp1250) { return kWeights.w[cp1250]; }

int compareBosnian(std::string_view a, std::string_view b) {
    a = trimRight(a);
    b = trimRight(b);
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int wa = kWeights.w[static_cast<unsigned char>(a[i])];
        int wb = kWeights.w[static_cast<unsigned char>(b[i])];
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {
int weightUtf8(std::string_view s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) { ++i; return kWeights.w[c]; }
    char32_t u;
    std::size_t start = i;
    if (!decode(s, i, u)) { i = start + 1; return 3000 + c; }
    int b = fromUnicode(u);
    return b >= 0 ? kWeights.w[b] : static_cast<int>(4000 + u);
}
} // namespace

int compareBosnianUtf8(std::string_view a, std::string_view b) {
    a = trimRight(a);
    b = trimRight(b);
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        int wa = weightUtf8(a, i);
        int wb = weightUtf8(b, j);
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

} // namespace tolvera
