#pragma once
// Fixed-width Windows-1250 text. In memory a text holds Windows-1250 bytes,
// so widths are exact; the user interface converts at its edge.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace tolvera {

// Windows-1250 <-> UTF-8. toCp1250 returns nullopt when the text holds a
// character Windows-1250 cannot hold (or is not valid UTF-8); `badChar`
// then receives that character in UTF-8.
std::optional<std::string> toCp1250(std::string_view utf8, std::string* badChar = nullptr);
// The same into `out`, which has room for `room` bytes: the length of the
// whole Windows-1250 text (of which only the first `room` bytes are
// written), or -1 when toCp1250 would give nullopt. Allocates nothing.
long toCp1250Into(std::string_view utf8, char* out, std::size_t room);
std::string toUtf8(std::string_view cp1250);
// Appends; avoids a temporary on hot paths.
void appendUtf8(std::string& out, std::string_view cp1250);

// The length of the run of ASCII bytes (below 0x80) that `s` starts with,
// read eight bytes at a time: most texts are all of it.
inline std::size_t asciiRun(std::string_view s) {
    const char* p = s.data();
    const std::size_t n = s.size();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ULL) break;
    }
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
    return i;
}

// Trailing blanks are not significant; leading ones are kept.
inline std::string_view trimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}
inline std::string_view trimBoth(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return trimRight(s);
}

// Case-insensitive comparison in Bosnian letter order (c < č < ć < d < dž < đ,
// s < š, z < ž), on Windows-1250 bytes. This order defines the keys on disk
// and must never change.
int compareBosnian(std::string_view a, std::string_view b);
// The same order on UTF-8 text (the form the data files hold).
int compareBosnianUtf8(std::string_view a, std::string_view b);
// The weight of one Windows-1250 byte in that order: equal for a letter's
// two cases, and never 0 except for NUL.
std::uint16_t bosnianWeight(unsigned char cp1250);

// STRING(N) (C == false) or CSTRING(N) (C == true, at most N-1 characters).
// Assignment cuts to the width, as the record layouts do; callers that must
// refuse a long value check fits() first.
template <std::size_t N, bool C = false>
class FixedText {
    static_assert(N >= 1 && N <= 65535, "a text field holds 1 to 65535 bytes");
public:
    static constexpr std::size_t kWidth = N;                  // bytes in the layout
    static constexpr std::size_t kCapacity = C ? N - 1 : N;   // characters it holds

    FixedText() = default;
    FixedText(std::string_view cp1250) { assign(cp1250); }
    FixedText(const char* cp1250) { assign(cp1250); }
    FixedText(const std::string& cp1250) { assign(cp1250); }
    FixedText& operator=(std::string_view cp1250) { assign(cp1250); return *this; }
    FixedText& operator=(const char* cp1250) { assign(cp1250); return *this; }
    FixedText& operator=(const std::string& cp1250) { assign(cp1250); return *this; }

    void assign(std::string_view s) {
        s = trimRight(s.substr(0, std::min(s.size(), kCapacity)));
        if (!s.empty()) std::memcpy(buf_, s.data(), s.size()); // an empty view may have no data
        len_ = static_cast<std::uint16_t>(s.size());
    }
    void clear() { len_ = 0; }
    static bool fits(std::string_view cp1250) { return trimRight(cp1250).size() <= kCapacity; }

    // The value without trailing blanks.
    std::string_view view() const { return {buf_, len_}; }
    std::string str() const { return std::string(view()); }
    std::string utf8() const { return toUtf8(view()); }
    bool empty() const { return len_ == 0; }
    std::size_t size() const { return len_; }
    // The first n characters, as when a field is cut to a narrower form.
    std::string_view first(std::size_t n) const { return trimRight(view().substr(0, std::min<std::size_t>(n, len_))); }

    friend bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }
    friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == trimRight(b); }
    friend bool operator==(const FixedText& a, const char* b) { return a == std::string_view(b); }
    friend bool operator==(const FixedText& a, const std::string& b) { return a == std::string_view(b); }

private:
    std::uint16_t len_ = 0;
    char buf_[kCapacity > 0 ? kCapacity : 1];
};

template <std::size_t N> using Str = FixedText<N, false>;
template <std::size_t N> using CStr = FixedText<N, true>;

// Generic access to any FixedText through its layout, for the storage engine.
struct TextAccess {
    static std::string_view view(const void* p) {
        auto len = *static_cast<const std::uint16_t*>(p);
        return {static_cast<const char*>(p) + sizeof(std::uint16_t), len};
    }
    // The bytes of the text, and setting its length after writing them.
    static char* data(void* p) { return static_cast<char*>(p) + sizeof(std::uint16_t); }
    static void setLength(void* p, std::size_t n) { *static_cast<std::uint16_t*>(p) = static_cast<std::uint16_t>(n); }
    static void assign(void* p, std::size_t capacity, std::string_view s) {
        s = trimRight(s.substr(0, std::min(s.size(), capacity)));
        // An empty view may have no data at all, which memcpy must not see.
        if (!s.empty()) std::memcpy(static_cast<char*>(p) + sizeof(std::uint16_t), s.data(), s.size());
        *static_cast<std::uint16_t*>(p) = static_cast<std::uint16_t>(s.size());
    }
};

} // namespace tolvera
