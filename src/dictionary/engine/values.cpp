// Values between a record buffer and SQLite: binding fields and keys,
// reading a result row with the check of every value against its field, and
// the check of a buffer before it is stored.
#include <algorithm>
#include <array>
#include <cstdint>
#include <charconv>
#include <optional>

#include "dictionary/engine/file_state.h"
#include "dictionary/record_access.h"

namespace tolvera {

namespace engine {

namespace {

bool isAscii(const unsigned char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] >= 0x80) return false;
    return true;
}

// What a value of another program's making is, for the message that refuses it.
std::string shownValue(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL: return "NULL";
    case SQLITE_BLOB: return "a blob of " + std::to_string(sqlite3_column_bytes(s, i)) + " bytes";
    case SQLITE_TEXT: {
        std::string t(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
        if (t.size() > 40) t = t.substr(0, 40) + "...";
        return "'" + t + "'";
    }
    default: return reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    }
}

// Why a value read does not fit its field; None when it does.
enum class Misfit { None, NotText, NotCp1250, TooLong, NotWhole, Range };

// Hundredths below 10^d for d digits: what a DECIMAL of d digits holds.
const std::array<std::int64_t, 19> kDecimalLimits = [] {
    std::array<std::int64_t, 19> a{};
    std::int64_t lim = 1;
    for (auto& x : a) {
        x = lim;
        if (lim <= INT64_MAX / 10) lim *= 10;
    }
    return a;
}();

// The day number of 31.12.9999, the last date there is (a constant: the
// date functions' own constants may not be set up yet when this is).
constexpr std::int64_t kLastDay = 3652059;

// A text read (UTF-8) into its field, when it fits.
inline Misfit putText(std::string_view v, void* rec, const FieldDesc& f) {
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1); // trailing blanks are not significant
    const auto* p = reinterpret_cast<const unsigned char*>(v.data());
    const int n = static_cast<int>(v.size());
    if (!isAscii(p, n)) {
        // Converted straight into the field: no text of its own per value.
        char* field = static_cast<char*>(rec) + f.offset;
        char* out = TextAccess::data(field);
        const long len = toCp1250Into(v, out, f.capacity);
        if (len < 0) return Misfit::NotCp1250;
        if (static_cast<std::size_t>(len) > f.capacity) return Misfit::TooLong;
        if (std::memchr(out, '\0', static_cast<std::size_t>(len))) return Misfit::NotCp1250;
        TextAccess::setLength(field, static_cast<std::size_t>(len));
        return Misfit::None;
    }
    if (v.size() > f.capacity) return Misfit::TooLong;
    if (v.find('\0') != std::string_view::npos) return Misfit::NotCp1250;
    setText(rec, f, v);
    return Misfit::None;
}

// A whole number read into its field, when its kind and capacity hold it.
inline Misfit putWhole(std::int64_t v, void* rec, const FieldDesc& f) {
    switch (f.kind) {
    case FieldKind::Long:
        if (v < INT32_MIN || v > INT32_MAX) return Misfit::Range;
        break;
    case FieldKind::Byte:
        if (v < 0 || v > 255) return Misfit::Range;
        break;
    case FieldKind::Date:
        if (v < 0 || v > kLastDay) return Misfit::Range;
        break;
    case FieldKind::Decimal: {
        const std::int64_t lim = kDecimalLimits[std::min<std::size_t>(f.capacity, kDecimalLimits.size() - 1)];
        if (v <= -lim || v >= lim) return Misfit::Range;
        break;
    }
    default: break;
    }
    setInt(rec, f, v);
    return Misfit::None;
}

// Checks the value in column `i` against the field and, when it fits,
// stores it in the record. This runs for every field of every record read,
// so it reads the column once (sqlite3_column_value: each sqlite3_column_*
// call takes the connection's lock, and a connection serves one station's
// thread at a time) and builds no text.
Misfit putValue(sqlite3_stmt* s, int i, void* rec, const FieldDesc& f) {
    sqlite3_value* value = sqlite3_column_value(s, i);
    const int type = sqlite3_value_type(value);
    if (isText(f)) {
        if (type != SQLITE_TEXT) return Misfit::NotText;
        return putText(std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(value)), static_cast<std::size_t>(sqlite3_value_bytes(value))),
                       rec, f);
    }
    if (type != SQLITE_INTEGER) return Misfit::NotWhole;
    return putWhole(sqlite3_value_int64(value), rec, f);
}

// The misfit in words, after the value as stored (`raw`, as text).
std::string misfitText(Misfit m, std::string_view raw, const FieldDesc& f) {
    switch (m) {
    case Misfit::NotText: return "is not a text";
    case Misfit::NotCp1250: {
        std::string bad = "NUL";
        toCp1250(raw, &bad);
        return "holds a character that Windows-1250 does not have (" + bad + ")";
    }
    case Misfit::TooLong: return "is longer than its " + std::to_string(f.capacity) + " characters";
    case Misfit::NotWhole: return "is not a whole number";
    case Misfit::Range:
        switch (f.kind) {
        case FieldKind::Long: return "does not fit a LONG";
        case FieldKind::Byte: return "does not fit a BYTE";
        case FieldKind::Date: return "is not a date";
        default: return "does not fit its " + std::to_string(f.capacity) + " digits (in hundredths)";
        }
    case Misfit::None: break;
    }
    return {};
}

std::string misfitText(Misfit m, sqlite3_stmt* s, int i, const FieldDesc& f) {
    const auto* p = sqlite3_column_text(s, i);
    return misfitText(m, std::string_view(p ? reinterpret_cast<const char*>(p) : "", p ? static_cast<std::size_t>(sqlite3_column_bytes(s, i)) : 0), f);
}

// Bytes that Windows-1250 leaves undefined.
bool undefinedCp1250(unsigned char c) { return c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98; }

// The bytes no stored text may hold: those and NUL, one look each (a text
// file's line of 5000 characters is checked on every write).
const std::array<bool, 256> kRefused = [] {
    std::array<bool, 256> a{};
    for (int c = 0; c < 256; ++c) a[static_cast<std::size_t>(c)] = c == 0 || undefinedCp1250(static_cast<unsigned char>(c));
    return a;
}();

// Whether a text holds a byte no stored text may: a word at a time where it
// is plain ASCII without NUL, byte by byte in the words that are not.
bool holdsRefused(std::string_view v) {
    const char* p = v.data();
    std::size_t n = v.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        const std::uint64_t high = w & 0x8080808080808080ULL;
        const std::uint64_t zero = (w - 0x0101010101010101ULL) & ~w & 0x8080808080808080ULL;
        if ((high | zero) == 0) continue;
        for (int i = 0; i < 8; ++i)
            if (kRefused[static_cast<unsigned char>(p[i])]) return true;
    }
    for (; n > 0; ++p, --n)
        if (kRefused[static_cast<unsigned char>(*p)]) return true;
    return false;
}

} // namespace

void bindField(sqlite3_stmt* s, int idx, const void* rec, const FieldDesc& f, std::string& scratch) {
    if (isText(f)) {
        std::string_view v = getText(rec, f);
        if (isAscii(reinterpret_cast<const unsigned char*>(v.data()), static_cast<int>(v.size()))) {
            sqlite3_bind_text(s, idx, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        } else {
            scratch.clear();
            appendUtf8(scratch, v);
            sqlite3_bind_text(s, idx, scratch.data(), static_cast<int>(scratch.size()), SQLITE_TRANSIENT);
        }
    } else {
        sqlite3_bind_int64(s, idx, getInt(rec, f));
    }
}

// Binds the first `n` components of `key` from a record; returns the next index.
int bindKey(sqlite3_stmt* s, int idx, const Layout& l, int key, int n, const void* rec, std::string& scratch) {
    const KeyDesc& k = l.order(key);
    for (int i = 0; i < n; ++i) bindField(s, idx++, rec, l.fields[static_cast<std::size_t>(k.components[static_cast<std::size_t>(i)])], scratch);
    return idx;
}

// Binds every field in layout order from 1; returns the next index.
int bindRecord(sqlite3_stmt* s, const Layout& l, const void* rec, std::string& scratch) {
    int idx = 1;
    for (const auto& f : l.fields) bindField(s, idx++, rec, f, scratch);
    return idx;
}

// Why a record read can't be taken: the record by its row and its primary
// key as stored, the field by its name, the value and the misfit. `shown(i)`
// gives the value of the row's i-th column as stored.
template <class Shown>
std::string misfitReason(const Layout& l, std::int64_t row, int n, const std::vector<int>* columns, int i, const std::string& misfit,
                         Shown&& shown) {
    auto fieldOf = [&](int k) { return columns ? (*columns)[static_cast<std::size_t>(k)] : k; };
    std::string record = "record " + std::to_string(row);
    if (int pk = l.primaryKey(); pk >= 0) {
        std::string keyText;
        for (int c : l.keys[static_cast<std::size_t>(pk)].components) {
            int col = 0;
            while (col < n && fieldOf(col) != c) ++col;
            keyText += (keyText.empty() ? "" : ", ") + l.fields[static_cast<std::size_t>(c)].name + " " + (col < n ? shown(col) : std::string("?"));
        }
        record += " (" + keyText + ")";
    }
    const FieldDesc& f = l.fields[static_cast<std::size_t>(fieldOf(i))];
    return record + ": " + l.prefix + ":" + f.name + " " + shown(i) + " " + misfit + " (0)";
}

bool readRow(sqlite3_stmt* s, const Layout& l, void* rec, std::int64_t& row, std::int64_t& rev, std::string& why,
             const std::vector<int>* columns, int offset) {
    const int n = columns ? static_cast<int>(columns->size()) : static_cast<int>(l.fields.size());
    auto fieldOf = [&](int i) { return columns ? (*columns)[static_cast<std::size_t>(i)] : i; };
    row = sqlite3_column_int64(s, offset + n);
    rev = sqlite3_column_int64(s, offset + n + 1);
    for (int i = 0; i < n; ++i) {
        const FieldDesc& f = l.fields[static_cast<std::size_t>(fieldOf(i))];
        const Misfit m = putValue(s, offset + i, rec, f);
        if (m == Misfit::None) continue;
        why = misfitReason(l, row, n, columns, i, misfitText(m, s, offset + i, f), [&](int col) { return shownValue(s, offset + col); });
        return false;
    }
    return true;
}

#if TOLVERA_HAS_SERVER
bool readServerRow(const PGresult* r, int tuple, const Layout& l, void* rec, std::int64_t& row, std::int64_t& rev, std::string& why,
                   const std::vector<int>* columns, int offset) {
    const int n = columns ? static_cast<int>(columns->size()) : static_cast<int>(l.fields.size());
    auto fieldOf = [&](int i) { return columns ? (*columns)[static_cast<std::size_t>(i)] : i; };
    auto raw = [&](int col) {
        return std::string_view(pq::PQgetvalue(r, tuple, offset + col), static_cast<std::size_t>(pq::PQgetlength(r, tuple, offset + col)));
    };
    auto whole = [&](int col, std::int64_t& out) {
        if (pq::PQgetisnull(r, tuple, offset + col)) return false;
        const std::string_view v = raw(col);
        const auto res = std::from_chars(v.data(), v.data() + v.size(), out);
        return res.ec == std::errc() && res.ptr == v.data() + v.size();
    };
    auto shown = [&](int col) {
        if (pq::PQgetisnull(r, tuple, offset + col)) return std::string("NULL");
        std::string t(raw(col));
        if (t.size() > 40) t = t.substr(0, 40) + "...";
        return isText(l.fields[static_cast<std::size_t>(fieldOf(col))]) ? "'" + t + "'" : t;
    };
    row = rev = 0;
    whole(n, row);
    whole(n + 1, rev);
    for (int i = 0; i < n; ++i) {
        const FieldDesc& f = l.fields[static_cast<std::size_t>(fieldOf(i))];
        Misfit m;
        if (pq::PQgetisnull(r, tuple, offset + i)) {
            m = isText(f) ? Misfit::NotText : Misfit::NotWhole;
        } else if (isText(f)) {
            m = putText(raw(i), rec, f);
        } else {
            std::int64_t v;
            m = whole(i, v) ? putWhole(v, rec, f) : Misfit::NotWhole;
        }
        if (m == Misfit::None) continue;
        why = misfitReason(l, row, n, columns, i, misfitText(m, raw(i), f), shown);
        return false;
    }
    return true;
}

void addField(pg::Params& p, const void* rec, const FieldDesc& f, std::string& scratch) {
    if (isText(f)) {
        std::string_view v = getText(rec, f);
        if (isAscii(reinterpret_cast<const unsigned char*>(v.data()), static_cast<int>(v.size()))) {
            p.add(v);
        } else {
            scratch.clear();
            appendUtf8(scratch, v);
            p.add(scratch);
        }
    } else {
        p.add(getInt(rec, f));
    }
}
#endif

} // namespace engine

using namespace engine;

std::string FileInstance::checkValues() const {
    for (const auto& f : layout_.fields) {
        // The name only when there is something to say: this runs on every write.
        auto field = [&] { return layout_.prefix + ":" + f.name; };
        if (f.kind == FieldKind::Decimal) {
            Decimal d = Decimal::fromCents(getInt(buffer_, f));
            if (!d.fits(f.capacity))
                return field() + " " + d.plain() + " does not fit its " + std::to_string(f.capacity) + " digits";
        } else if (isText(f)) {
            std::string_view v = getText(buffer_, f);
            if (v.size() > f.capacity)
                return field() + " is longer than its " + std::to_string(f.capacity) + " characters";
            if (holdsRefused(v)) return field() + " holds a character that Windows-1250 does not have";
        }
    }
    return {};
}

} // namespace tolvera
