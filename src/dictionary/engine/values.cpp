// Values between a record buffer and SQLite: binding fields and keys,
// reading a result row, and the check of a buffer before it is stored.
#include <algorithm>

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

// UTF-8 from the file into a Windows-1250 field. What we write always
// converts back; a character put there by another program that Windows-1250
// cannot hold reads as '?'.
void putText(void* rec, const FieldDesc& f, const unsigned char* p, int n) {
    std::string_view s(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
    if (isAscii(p, n)) { setText(rec, f, s); return; }
    if (auto c = toCp1250(s)) { setText(rec, f, *c); return; }
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        len = std::min(len, s.size() - i);
        auto one = toCp1250(s.substr(i, len));
        out += one && one->size() == 1 ? (*one)[0] : '?';
        i += len;
    }
    setText(rec, f, out);
}

// Bytes that Windows-1250 leaves undefined.
bool undefinedCp1250(unsigned char c) { return c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98; }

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
    const KeyDesc& k = l.keys[static_cast<std::size_t>(key)];
    for (int i = 0; i < n; ++i) bindField(s, idx++, rec, l.fields[static_cast<std::size_t>(k.components[static_cast<std::size_t>(i)])], scratch);
    return idx;
}

// Binds every field in layout order from 1; returns the next index.
int bindRecord(sqlite3_stmt* s, const Layout& l, const void* rec, std::string& scratch) {
    int idx = 1;
    for (const auto& f : l.fields) bindField(s, idx++, rec, f, scratch);
    return idx;
}

void readRow(sqlite3_stmt* s, const Layout& l, void* rec, std::int64_t& row, std::int64_t& rev) {
    const int n = static_cast<int>(l.fields.size());
    for (int i = 0; i < n; ++i) {
        const FieldDesc& f = l.fields[static_cast<std::size_t>(i)];
        if (isText(f)) putText(rec, f, sqlite3_column_text(s, i), sqlite3_column_bytes(s, i));
        else setInt(rec, f, sqlite3_column_int64(s, i));
    }
    row = sqlite3_column_int64(s, n);
    rev = sqlite3_column_int64(s, n + 1);
}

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
            for (char ch : v)
                if (undefinedCp1250(static_cast<unsigned char>(ch)) || ch == '\0')
                    return field() + " holds a character that Windows-1250 does not have";
        }
    }
    return {};
}

} // namespace tolvera
