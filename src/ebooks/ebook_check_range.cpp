/*
 * Checks a run of a book's lines one by one and gathers findings, column sums and sequence facts
 * in one RangeResult. The Context comes first: settle, or settleFromInvoiceLine, fixes the book
 * and the reference period before a RangeChecker is built on it. Each line is split by Fields and
 * goes by its first field: an invoice line is judged and added up at once, other lines are kept as
 * markers. finish hands the result over and ends the checker's use. checkClosing then compares a
 * closing line with sums and a line count given to it, which must cover the whole book to mean
 * anything.
 */
#include "ebooks/ebook_check_range.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text.h"

namespace tolvera::ebooks {

namespace {

bool undefinedCp1250(unsigned char c) { return c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98; }
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The UTF-8 form of a letter of the Latin alphabets of Europe (U+00C0 to
// U+017F: all the Bosnian letters) or of a typographic quote, dash or the
// euro sign, at p. Read as Windows-1250 these are pairs like "Ä" before "Ť"
// that its own texts do not hold.
bool utf8At(const unsigned char* p, std::size_t n) {
    // For example "č" is the pair C4 8D. The length is tested first, so a lead byte at the very
    // end of the text is not taken for a pair.
    if (n >= 2 && p[0] >= 0xC3 && p[0] <= 0xC5 && continuation(p[1])) return true;
    // The euro sign, for one, is E2 82 AC.
    return n >= 3 && p[0] == 0xE2 && p[1] >= 0x80 && p[1] <= 0x82 && continuation(p[2]);
}

// One comparison does for both ends: a character below '0' wraps round to a large unsigned value,
// as '/' does to 255.
bool digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
int twoDigitValue(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// Eight bytes at a time. The checker's lines lie in buffers with room after
// them, so a field near the end of a line may be read eight bytes wide.
constexpr bool kWordwise = std::endian::native == std::endian::little;
constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
constexpr std::uint64_t kZeros = 0x3030303030303030ULL;

// memcpy allows any alignment. Eight bytes are read however few are wanted, so they must all be
// readable.
std::uint64_t load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
// The low n bytes (n <= 8).
std::uint64_t lowBytes(std::size_t n) { return n >= 8 ? ~0ULL : (1ULL << (8 * n)) - 1; }

// The n (<= 8) bytes at p are digits.
[[gnu::always_inline]] inline bool digits8(const char* p, std::size_t n) {
    if (!kWordwise) {
        for (std::size_t i = 0; i < n; ++i)
            if (!digit(p[i])) return false;
        return true;
    }
    // Only the low n bytes count; those above belong to whatever follows the field.
    const std::uint64_t m = lowBytes(n) & kHigh;
    const std::uint64_t x = load8(p);
    if (x & m) return false;                                 // a byte from 0x80 up
    // '9' is 0x39 and gives 0x7F, ':' gives 0x80 and so sets the high bit. The test above has
    // ruled out bytes from 0x80 up, so no counted byte carries into the next.
    if ((x + 0x4646464646464646ULL) & m) return false;       // above '9'
    // With the high bit set first, no byte borrows from its neighbour: '0' leaves 0x80, and '/'
    // leaves 0x7F, its high bit gone.
    return (((x | kHigh) - kZeros) & m) == m;                // not below '0'
}
// Their value (digits8 holds).
[[gnu::always_inline]] inline std::uint64_t value8(const char* p, std::size_t n) {
    // n == 0 must go this way, as the shift below would be by 64 bits, which is undefined.
    if (!kWordwise || n == 0) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v = v * 10 + static_cast<unsigned>(p[i] - '0');
        return v;
    }
    // The digits moved up to the high bytes, leading zeros below them.
    std::uint64_t v = (load8(p) - kZeros) << (8 * (8 - n));
    // Neighbouring digits become pairs: bytes 0, 2, 4 and 6 now hold values from 0 to 99. The odd
    // bytes hold leftovers that the masks below remove. What followed the field was shifted out at
    // the top, along with any borrow it caused.
    v = v * 10 + (v >> 8);
    // The four pairs are weighted and added in the upper 32 bits: "12345678" gives 12 * 1000000 +
    // 34 * 10000 + 56 * 100 + 78.
    v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >> 32;
    return v;
}

// n digits at p, any n.
[[gnu::always_inline]] inline bool digitsAt(const char* p, std::size_t n) {
    // Stops with one to eight bytes left for the last test. With n == 0 the answer is true, so
    // callers that need a digit must test the length.
    for (; n > 8; p += 8, n -= 8)
        if (!digits8(p, 8)) return false;
    return digits8(p, n);
}

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int monthDays(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be from 1 to 12, which isoDay makes sure of before it calls.
    return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

// yyyy-mm-dd, a real day.
bool isoDay(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    const char* p = s.data();
    // The wide read of the year takes eight bytes, which the length test above has made certain.
    if (!digits8(p, 4) || !digit(p[5]) || !digit(p[6]) || !digit(p[8]) || !digit(p[9])) return false;
    const int y = static_cast<int>(value8(p, 4));
    const int m = twoDigitValue(p + 5), d = twoDigitValue(p + 8);
    // The order matters: the month is tested before monthDays uses it as an index.
    return y >= 1 && m >= 1 && m <= 12 && d >= 1 && d <= monthDays(y, m);
}

// hh:mm:ss on the 24-hour clock.
bool timeOfDay(std::string_view s) {
    if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
    for (int i : {0, 1, 3, 4, 6, 7})
        if (!digit(s[i])) return false;
    return twoDigitValue(s.data()) < 24 && twoDigitValue(s.data() + 3) < 60 && twoDigitValue(s.data() + 6) < 60;
}

// YYMM of a real month.
bool periodForm(std::string_view s) {
    if (!isDigits(s, 4)) return false;
    const int m = twoDigitValue(s.data() + 2);
    return m >= 1 && m <= 12;
}

// A plain number of at most ten digits (a sequence number, the count).
bool plainNumber(std::string_view s, std::int64_t& v) {
    const std::size_t n = s.size();
    // Length before digits: more than ten digits are refused, and then v is left as it was.
    if (n == 0 || n > 10 || !digitsAt(s.data(), n)) return false;
    // Nine or ten digits go in two parts: "1234567890" is 12 * 100000000 + 34567890.
    v = n <= 8 ? static_cast<std::int64_t>(value8(s.data(), n))
               : static_cast<std::int64_t>(value8(s.data(), n - 8) * 100000000 + value8(s.data() + n - 8, 8));
    return true;
}

using check::Cents;

// "-1234.56": an optional minus, digits, a point and two decimals; no
// grouping. At most 24 digits before the point, so that no sum of them
// can overflow.
[[gnu::always_inline]] inline bool amountForm(std::string_view s, Cents& cents) {
    const char* p = s.data();
    std::size_t n = s.size();
    if (n == 4 && std::memcmp(p, "0.00", 4) == 0) { // most amounts of a line
        cents = 0;
        return true;
    }
    const bool negative = n > 0 && *p == '-';
    if (negative) ++p, --n;
    // 27 is 24 digits, the point and two decimals, counted without the minus. Such an amount is
    // below 10^26 in hundredths, and 128 bits hold more than 10^12 of them added up. The lower
    // bound keeps p[n - 3] inside the field.
    if (n < 4 || n > 27 || p[n - 3] != '.' || !digit(p[n - 2]) || !digit(p[n - 1])) return false;
    std::size_t whole = n - 3;
    if (!digitsAt(p, whole)) return false;
    if (whole <= 8) { // any amount of a book's record
        // At most ten digits in all, so 64 bits do. The + 1 steps over the point.
        cents = static_cast<Cents>(value8(p, whole) * 100 + static_cast<std::uint64_t>(twoDigitValue(p + whole + 1)));
    } else {
        // Eight digits at a time, the first group the short one.
        Cents v = 0;
        // The first group takes what eights leave over, from 1 to 8 digits: ten digits go as 2 and
        // 8, sixteen as 8 and 8. Every later group is full, so the factor is the same each time.
        for (std::size_t group = (whole - 1) % 8 + 1; whole > 0; p += group, whole -= group, group = 8)
            v = v * 100000000 + value8(p, group);
        // The loop has moved p on to the point, so the decimals start one further.
        cents = v * 100 + twoDigitValue(p + 1);
    }
    if (negative) cents = -cents;
    return true;
}

std::string centsText(Cents c) {
    const bool negative = c < 0;
    unsigned __int128 v = negative ? static_cast<unsigned __int128>(-c) : static_cast<unsigned __int128>(c);
    std::string s;
    // At least four characters come out, so -7 becomes "-0.07". The digits are built from the last
    // to the first.
    do {
        s += static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
        if (s.size() == 2) s += '.';
    } while (v || s.size() < 4);
    if (negative) s += '-';
    std::reverse(s.begin(), s.end());
    return s;
}

// The fields of one line: field k (from 1) is [start[k-1], start[k] - 1).
class Fields {
public:
    // Splits the line at ';' and notes where its bytes from 0x80 up and its
    // CRs are. It may read up to 63 bytes past the line.
    void split(const char* p, std::size_t n) {
        p_ = p;
        n_ = n;
        // Room for the worst case, a line of nothing but ';': n starts, the 0 before them and the
        // closing entry. The vectors only grow, so most lines need no allocation.
        if (start_.size() < n + 2) start_.resize(n + 2);
        if (high_.size() < n + 1) high_.resize(n + 1);
        std::uint32_t* s = start_.data();
        std::uint32_t* h = high_.data();
        *s++ = 0;
        cr_ = false;
#if defined(__SSE2__)
        // 64 bytes at a time: masks of the ';', the bytes from 0x80 up and
        // the CRs, then one step per ';'.
        const __m128i semi = _mm_set1_epi8(';'), cr = _mm_set1_epi8('\r');
        std::uint64_t crs = 0;
        auto bits = [](__m128i m, int k) {
            // The cast to unsigned comes before the widening, so the upper half of the word stays
            // zero. Group k of 16 bytes lands at bit 16 * k.
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))) << (16 * k);
        };
        for (std::size_t i = 0; i < n; i += 64) {
            const auto* q = reinterpret_cast<const __m128i*>(p + i);
            const __m128i v0 = _mm_loadu_si128(q), v1 = _mm_loadu_si128(q + 1), v2 = _mm_loadu_si128(q + 2),
                          v3 = _mm_loadu_si128(q + 3);
            std::uint64_t sm = bits(_mm_cmpeq_epi8(v0, semi), 0) | bits(_mm_cmpeq_epi8(v1, semi), 1) |
                               bits(_mm_cmpeq_epi8(v2, semi), 2) | bits(_mm_cmpeq_epi8(v3, semi), 3);
            // movemask takes the top bit of each byte, which is just the test for 0x80 and up, so
            // no comparison is needed.
            std::uint64_t hm = bits(v0, 0) | bits(v1, 1) | bits(v2, 2) | bits(v3, 3);
            std::uint64_t cm = bits(_mm_cmpeq_epi8(v0, cr), 0) | bits(_mm_cmpeq_epi8(v1, cr), 1) |
                               bits(_mm_cmpeq_epi8(v2, cr), 2) | bits(_mm_cmpeq_epi8(v3, cr), 3);
            // The last block reaches past the line; what it found there is masked off. The shift
            // is by less than 64.
            if (n - i < 64) {
                const std::uint64_t keep = (1ULL << (n - i)) - 1;
                sm &= keep, hm &= keep, cm &= keep;
            }
            crs |= cm;
            const auto at = static_cast<std::uint32_t>(i + 1);
            // Each round takes the lowest set bit and clears it, so the starts come out in
            // ascending order. `at` is i + 1 because a field starts after its ';'.
            for (; sm; sm &= sm - 1) *s++ = at + static_cast<std::uint32_t>(std::countr_zero(sm));
            for (; hm; hm &= hm - 1) *h++ = static_cast<std::uint32_t>(i + std::countr_zero(hm));
        }
        cr_ = crs != 0;
#else
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(p[i]);
            if (c == ';') *s++ = static_cast<std::uint32_t>(i + 1);
            else if (c >= 0x80) *h++ = static_cast<std::uint32_t>(i);
            else if (c == '\r') cr_ = true;
        }
#endif
        *s = static_cast<std::uint32_t>(n + 1);
        // The closing entry n + 1 is written but not counted. "a;b" gives starts 0, 2 and 4 and a
        // count of 2; an empty line has one empty field.
        count_ = static_cast<int>(s - start_.data());
        highCount_ = static_cast<std::size_t>(h - high_.data());
    }
    int count() const { return count_; }
    std::string_view operator[](int k) const {
        // k must be from 1 to count(). The view looks into the caller's buffer and is good only as
        // long as that is.
        return {p_ + start_[k - 1], static_cast<std::size_t>(start_[k] - 1 - start_[k - 1])};
    }
    // The field (from 1) that holds byte `pos` of the line, searched from `from`.
    int fieldAt(std::uint32_t pos, int from) const {
        while (from < count_ && start_[from] <= pos) ++from;
        return from;
    }
    std::size_t highCount() const { return highCount_; }
    std::uint32_t high(std::size_t i) const { return high_[i]; }
    bool hasCr() const { return cr_; }
    const char* data() const { return p_; }
    std::size_t size() const { return n_; }

private:
    const char* p_ = nullptr;
    std::size_t n_ = 0;
    std::vector<std::uint32_t> start_, high_;
    int count_ = 0;
    std::size_t highCount_ = 0;
    bool cr_ = false;
};

// The findings of one line go to `out`, counted in `errors` and `warnings`.
struct Sink {
    // The pointers are borrowed; Impl aims them at its own result, checkClosing at local counters.
    std::vector<Finding>* out;
    std::int64_t* errors;
    std::int64_t* warnings;
    // At most this many findings are stored in `out`; later ones are still counted.
    std::size_t keep;
    char book;
    // Field 0 stands for the line as a whole.
    void add(Rule rule, std::int64_t line, int field, std::string_view cp1250, std::string expected = {}) {
        const Severity s = check::severityOf(rule);
        ++*(s == Severity::Error ? errors : warnings);
        // The text is turned into UTF-8 only for a finding that is kept.
        if (out->size() < keep) out->push_back(Finding{s, rule, line, field, toUtf8(cp1250), std::move(expected), book});
    }
};

} // namespace

bool isDigits(std::string_view s, std::size_t n) {
    if (s.size() != n) return false;
    for (char c : s)
        if (!digit(c)) return false;
    return true;
}

// The first fault from the left decides. In C4 81 the lead byte is met first, so the answer is
// Utf8, although 81 alone would be NotCp1250.
TextFault textFault(std::string_view cp1250) {
    const auto* p = reinterpret_cast<const unsigned char*>(cp1250.data());
    for (std::size_t i = 0; i < cp1250.size(); ++i) {
        if (p[i] < 0x80) continue;
        if (undefinedCp1250(p[i])) return TextFault::NotCp1250;
        if (utf8At(p + i, cp1250.size() - i)) return TextFault::Utf8;
    }
    return TextFault::None;
}

namespace check {

Severity severityOf(Rule r) {
    switch (r) {
    case Rule::FileName:
    case Rule::NoFinalLineEnd:
    case Rule::PartnerTaxMissing:
    case Rule::PartnerIdMissing:
        return Severity::Warning;
    // A rule not listed above is an error, so a new warning has to be added there.
    default:
        return Severity::Error;
    }
}

NameParts parseName(const std::string& name) {
    NameParts r;
    if (name.size() < 4) return r;
    std::string ext = name.substr(name.size() - 4);
    // The unsigned char parameter matters: tolower is undefined for a negative value, which a
    // plain char from 0x80 up can be.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext != ".csv") return r;
    const std::string stem = name.substr(0, name.size() - 4);
    // "..._YYMM_K_NN": its last ten characters.
    if (stem.size() < 10) return r;
    const std::string tail = stem.substr(stem.size() - 10);
    // With "x_2401_2_05.csv" the tail is "_2401_2_05": period 2401, kind 2, number 05.
    if (tail[0] != '_' || tail[5] != '_' || tail[7] != '_') return r;
    r.period = tail.substr(1, 4);
    r.kind = tail.substr(6, 1);
    r.number = tail.substr(8, 2);
    // The parts are filled in even when they are not digits; only `ok` tells whether they may be
    // used.
    r.ok = isDigits(r.period, 4) && isDigits(r.kind, 1) && isDigits(r.number, 2);
    return r;
}

namespace {
// The n-th ';'-separated field of a short line (from 1); empty when missing.
std::string_view nthField(std::string_view line, int n) {
    for (int k = 1; k < n; ++k) {
        const auto p = line.find(';');
        if (p == std::string_view::npos) return {};
        line.remove_prefix(p + 1);
    }
    return line.substr(0, line.find(';'));
}
} // namespace

void settle(Context& c, std::string_view line) {
    // The name goes first and the header after it, so a well-formed header value wins: with 2401
    // in the name and 2402 in the header, refPeriod is 2402.
    if (c.name.ok) {
        c.book = formatOf(c.name.kind[0]);
        c.refPeriod = c.name.period;
    }
    if (nthField(line, 1) != "1") return;
    const std::string_view kind = nthField(line, 4), period = nthField(line, 3);
    // A malformed value in the header leaves what the name gave. Kind and period are judged apart,
    // so one may come from each source.
    if (kind == "1" || kind == "2") c.book = formatOf(kind[0]);
    if (periodForm(period)) c.refPeriod = std::string(period);
}

void settleFromInvoiceLine(Context& c, std::string_view line) {
    // A ';' inside a text counts too. When the number fits neither book, c.book stays as it was.
    const auto fields = 1 + std::count(line.begin(), line.end(), ';');
    if (fields == kifFormat().invoiceFields) c.book = &kifFormat();
    else if (fields == kufFormat().invoiceFields) c.book = &kufFormat();
}

struct RangeChecker::Impl {
    // Held by reference, so the Context must outlive the checker. The book letter of the sink is
    // copied at construction, so the book has to be settled by then.
    const Context& c;
    const bool fileStart;
    RangeResult r;
    // Points into r of this same object, so an Impl must not be copied or moved; RangeChecker
    // holds it by pointer.
    Sink sink;
    Fields f;
    std::int64_t lineNo = 0;
    std::int64_t expected = 0; // the next sequence number, once one was seen
    // The days found real, by their day of the month: a month's book names
    // the same few days over and over.
    char days[100][10] = {};

    bool realDay(std::string_view d) {
        // Two digits give an index from 0 to 99, hence a hundred rows and not 31. Anything else
        // goes straight to the full test.
        if (d.size() != 10 || !digit(d[8]) || !digit(d[9])) return isoDay(d);
        char* known = days[twoDigitValue(d.data() + 8)];
        // A row not yet used is all zero bytes and cannot equal a text that ends in digits.
        if (std::memcmp(known, d.data(), 10) == 0) return true;
        if (!isoDay(d)) return false;
        // Only real days are stored. A day of another month with the same number takes the row
        // over, which costs a new test but no wrong answer.
        std::memcpy(known, d.data(), 10);
        return true;
    }

    Impl(const Context& ctx, bool start, std::size_t keep)
        : c(ctx), fileStart(start), sink{&r.findings, &r.errors, &r.warnings, keep, ctx.book ? ctx.book->kind : '\0'} {}

    void addField(Rule rule, int field) { sink.add(rule, lineNo, field, f[field]); }

    // The period is four digits, so one word compares it.
    bool samePeriod(std::string_view s) const {
        // The word compare needs four bytes on both sides; other lengths are compared as text.
        if (s.size() != 4 || c.refPeriod.size() != 4) return s == c.refPeriod;
        std::uint32_t a, b;
        std::memcpy(&a, s.data(), 4);
        std::memcpy(&b, c.refPeriod.data(), 4);
        return a == b;
    }

    void line(const char* p, std::size_t n, bool lf) {
        // Counted before anything can return, so empty lines keep their number.
        ++lineNo;
        const bool crlf = n > 0 && p[n - 1] == '\r';
        if (crlf) --n;
        // `lfOnly` counts the lines that end in LF alone, and lfOnlyLine keeps the first of them.
        if (lf && !crlf && r.lfOnly++ == 0) r.lfOnlyLine = lineNo;
        if (!lf) sink.add(Rule::NoFinalLineEnd, lineNo, 0, "");
        // The mark is cut off once reported; otherwise it would stick to the first field and hide
        // the kind of line. A line with nothing else then counts as empty.
        if (fileStart && lineNo == 1 && n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
            sink.add(Rule::Utf8Bom, 1, 1, std::string_view(p, 3));
            p += 3, n -= 3;
        }
        if (n == 0) {
            sink.add(Rule::EmptyLine, lineNo, 0, "");
            return;
        }
        const bool first = r.firstContent == 0;
        if (first) r.firstContent = lineNo;
        f.split(p, n);
        // The CR of the line end is already gone, so one found by the split stands inside the
        // line.
        if (f.hasCr() && r.loneCr++ == 0) r.loneCrLine = lineNo;
        if (f.highCount()) encoding();

        const std::string_view kind = f[1];
        const char k = kind.size() == 1 && kind[0] >= '1' && kind[0] <= '3' ? kind[0] : '\0';
        if (k == '2') {
            invoice();
            return;
        }
        // A closing line is kept whole because its totals can be judged only when the sums are
        // complete. For other lines the first field is enough, and r.invoiceLines tells how many
        // invoice lines came before.
        Marker m{lineNo, k, r.invoiceLines, k == '3' ? std::string(p, n) : std::string(kind)};
        r.markers.push_back(std::move(m));
        // A header is checked when it may be the first line of the book;
        // the merge decides.
        if (k == '1' && first) {
            Sink own = sink;
            own.out = &r.headerFindings;
            // Local counters keep the header's findings out of r.errors and r.warnings while it is
            // open whether the line is the header.
            std::int64_t errors = 0, warnings = 0;
            own.errors = &errors, own.warnings = &warnings;
            header(own);
        }
    }

    // One finding per field whose text is not Windows-1250.
    void encoding() {
        const auto* p = reinterpret_cast<const unsigned char*>(f.data());
        int field = 1, reported = 0;
        for (std::size_t i = 0; i < f.highCount(); ++i) {
            const std::uint32_t pos = f.high(i);
            field = f.fieldAt(pos, field);
            // `reported` starts at 0, which is no field, so the first faulty field gets through.
            if (field == reported) continue;
            Rule rule;
            if (undefinedCp1250(p[pos])) rule = Rule::NotCp1250;
            else if (utf8At(p + pos, f.size() - pos)) rule = Rule::Utf8Text;
            else continue;
            addField(rule, field);
            reported = field;
        }
    }

    void header(Sink& s) {
        const int n = f.count();
        const NameParts& name = c.name;
        auto field = [&](Rule rule, int k) { s.add(rule, lineNo, k, f[k]); };
        // A wrong count does not end the check: the tests below each ask for enough fields and
        // judge those that are there.
        if (n != kHeaderFields) s.add(Rule::FieldCount, lineNo, 0, std::to_string(n), std::to_string(kHeaderFields));
        if (n >= 2 && !taxNumberForm(f[2])) field(Rule::TaxNumber, 2);
        if (n >= 3) {
            // The name is consulted only for a period of the right form, so the field gives one
            // finding at most. Kind and file number below work the same way.
            if (!periodForm(f[3])) field(Rule::Period, 3);
            else if (name.ok && f[3] != name.period) s.add(Rule::PeriodVsName, lineNo, 3, f[3], name.period);
        }
        if (n >= 4) {
            const std::string_view kind = f[4];
            if (kind != "1" && kind != "2") field(Rule::BookKind, 4);
            else if (name.ok && kind != name.kind) s.add(Rule::BookKindVsName, lineNo, 4, kind, name.kind);
        }
        if (n >= 5) {
            if (!isDigits(f[5], 2)) field(Rule::FileNumber, 5);
            else if (name.ok && f[5] != name.number) s.add(Rule::FileNumberVsName, lineNo, 5, f[5], name.number);
        }
        if (n >= 6 && !isoDay(f[6])) field(Rule::CreationDate, 6);
        if (n >= 7 && !timeOfDay(f[7])) field(Rule::CreationTime, 7);
    }

    void sequence(bool valid, std::int64_t value) {
        // The first readable number has nothing to be compared with here. It is recorded, and the
        // lines before it are only counted.
        if (!r.sequenceSeen) {
            if (!valid) {
                ++r.sequenceBefore;
                return;
            }
            r.sequenceSeen = true;
            r.sequenceLine = lineNo;
            r.sequenceValue = value;
            r.sequenceText = std::string(f[3]);
        } else if (valid && value != expected) {
            sink.add(Rule::Sequence, lineNo, 3, f[3], std::to_string(expected));
        }
        // An unreadable number uses up its place: after 5 and "x", 7 is expected. After a jump the
        // count goes on from the new value: in 5, 9, 10 only the 9 is reported.
        expected = valid ? value + 1 : expected + 1;
    }

    void invoice() {
        ++r.invoiceLines;
        if (!r.firstInvoice) r.firstInvoice = lineNo;
        r.lastInvoice = lineNo;
        const int n = f.count();
        // Without a reference period there is nothing to compare, and the field passes.
        if (n >= 2 && !c.refPeriod.empty() && !samePeriod(f[2])) sink.add(Rule::LinePeriod, lineNo, 2, f[2], c.refPeriod);
        std::int64_t seq = 0;
        const bool valid = n >= 3 && plainNumber(f[3], seq);
        if (n >= 3 && !valid) addField(Rule::SequenceForm, 3);
        // Called even when the field is missing or malformed, so the expected number moves on with
        // each invoice line.
        sequence(valid, seq);

        if (!c.book) {
            // Without a book it is unknown which fields are amounts, so no column can be summed.
            std::fill(r.sumUnknown, r.sumUnknown + kMaxAmounts, true);
            return;
        }
        const EbookFormat& b = *c.book;
        if (n < b.invoiceFields) {
            sink.add(Rule::FieldCount, lineNo, 0, std::to_string(n), std::to_string(b.invoiceFields));
            // With fields missing, the amounts cannot be told from their neighbours. The columns
            // are marked so that no total is judged by sums that lack this line.
            std::fill(r.sumUnknown, r.sumUnknown + b.amounts, true);
            return;
        }
        if (n > b.invoiceFields) sink.add(Rule::ExtraFields, lineNo, 0, std::to_string(n), std::to_string(b.invoiceFields));
        else fields(b);
        // The amounts are counted from the end: a ';' inside a text shifts
        // only the fields before them.
        for (int a = 0; a < b.amounts; ++a) {
            // With 21 fields and 11 amounts these are fields 11 to 21; with one ';' too many,
            // fields 12 to 22.
            const int field = n - b.amounts + 1 + a;
            Cents cents;
            if (!amountForm(f[field], cents)) {
                addField(Rule::AmountForm, field);
                // Only this column is lost; the others can still be compared.
                r.sumUnknown[a] = true;
            } else {
                r.sums[a] += cents;
            }
        }
    }

    void fields(const EbookFormat& b) {
        const std::string_view type = f[4];
        const bool customs = type == "04";
        if (type.size() != 2 || type[0] != '0' || type[1] < '1' || type[1] > '5') addField(Rule::InvoiceType, 4);
        // The document number may be empty except for type "04".
        if (customs && f[kDocumentNumber].empty()) addField(Rule::CustomsNumber, kDocumentNumber);
        const std::string_view date = f[kDocumentDate];
        if (date.empty()) addField(customs ? Rule::CustomsDate : Rule::DocumentDateMissing, kDocumentDate);
        else if (!realDay(date)) addField(Rule::DateForm, kDocumentDate);
        // 0 means that the book has no such field.
        if (b.receiptDate) {
            const std::string_view received = f[b.receiptDate];
            if (received.empty()) addField(Rule::ReceiptDateMissing, b.receiptDate);
            else if (!realDay(received)) addField(Rule::DateForm, b.receiptDate);
        }
        const std::string_view tax = f[b.partnerTax], id = f[b.partnerId];
        // Empty is a warning, a wrong form an error, so the two must stay apart.
        if (tax.empty()) addField(Rule::PartnerTaxMissing, b.partnerTax);
        else if (tax.size() != 12 || !digitsAt(tax.data(), 12)) addField(Rule::PartnerTax, b.partnerTax);
        if (id.empty()) addField(Rule::PartnerIdMissing, b.partnerId);
        else if (id.size() != 13 || !digitsAt(id.data(), 13)) addField(Rule::PartnerId, b.partnerId);
    }
};

RangeChecker::RangeChecker(const Context& c, bool fileStart, std::size_t keep)
    : impl_(std::make_unique<Impl>(c, fileStart, keep)) {}
// Defined here, where Impl is complete, as unique_ptr needs that to delete it.
RangeChecker::~RangeChecker() = default;

void RangeChecker::line(const char* p, std::size_t n, bool lf) { impl_->line(p, n, lf); }

void RangeChecker::tooLong(std::size_t limit) {
    // The line still takes a number, so the findings after it point to the right place.
    ++impl_->lineNo;
    impl_->sink.add(Rule::LineTooLong, impl_->lineNo, 0, "", std::to_string(limit));
}

// Call it once, after the last line: the result is moved out. sequenceNext stays 0 when no
// readable number was seen.
RangeResult RangeChecker::finish() {
    impl_->r.lines = impl_->lineNo;
    impl_->r.sequenceNext = impl_->expected;
    return std::move(impl_->r);
}

void checkClosing(const Context& c, const std::string& text, std::int64_t line, const Cents* sums,
                  const bool* sumUnknown, std::int64_t invoiceLines, std::vector<Finding>& out) {
    std::string padded = text;
    // split may read 63 bytes past the line, and digit tests up to eight bytes at a time. The
    // length given to split is that of the text without the padding.
    padded.append(64, '\0');
    Fields f;
    f.split(padded.data(), text.size());
    const int n = f.count();
    const EbookFormat* b = c.book;
    // With no book settled, the number of fields picks it; if that fits neither, nothing is
    // reported.
    if (!b) {
        if (n == kifFormat().closingFields) b = &kifFormat();
        else if (n == kufFormat().closingFields) b = &kufFormat();
        else return;
    }
    std::int64_t errors = 0, warnings = 0;
    // -1 as a size is the largest value, so every finding is kept. The counts are dropped on
    // return; the caller has only `out` to go by.
    Sink sink{&out, &errors, &warnings, static_cast<std::size_t>(-1), b->kind};
    if (n != b->closingFields) {
        sink.add(Rule::FieldCount, line, 0, std::to_string(n), std::to_string(b->closingFields));
        return;
    }
    for (int a = 0; a < b->amounts; ++a) {
        // Field 1 is the kind of line, so the totals start at 2 and the count is the last field,
        // n.
        const int field = 2 + a;
        Cents cents;
        if (!amountForm(f[field], cents)) sink.add(Rule::AmountForm, line, field, f[field]);
        else if (!sumUnknown[a] && cents != sums[a]) sink.add(Rule::Total, line, field, f[field], centsText(sums[a]));
    }
    std::int64_t count;
    if (!plainNumber(f[n], count)) sink.add(Rule::CountForm, line, n, f[n]);
    else if (count != invoiceLines) sink.add(Rule::Count, line, n, f[n], std::to_string(invoiceLines));
}

} // namespace check

} // namespace tolvera::ebooks
