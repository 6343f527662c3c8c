// The limit of `tolvera-cli import` and `tolvera-cli export`, run as its own
// process like the program, so that both pay for starting a process, reading
// the CSV from disk and writing the export through standard output:
//   transfer_limit import FILE.csv BOOK.sqlite
//   transfer_limit export BOOK.sqlite > FILE.csv
// It links only SQLite and the layout of the file (no Qt, nothing else).
//
// The import: the file read a block at a time, each line split at ';' (a
// quoted value unquoted), each value checked as far as the bench's data needs
// it (digits, a date that exists, a text no longer than its field) and
// converted (dates to day numbers, amounts to hundredths), inserted with one
// prepared statement in one transaction, the keys other than the primary one
// dropped and built again before the commit. It commits as the program does:
// a rollback journal (journal_mode=DELETE) and SQLite's default FULL sync,
// so the same fdatasync calls (journal, its folder, journal header, file).
// The export: one SELECT of every record in primary-key order, each value
// checked against its field as the program's reads check it, in the CSV's
// form, written to standard output in blocks.
#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/record_access.h"
#include "dictionary/sqlite_db.h"
#include "base/text.h"
#include "dictionary/station.h"
#include "limit/csv_records.h"

using namespace tolvera;

namespace {

int importLimit(const char* csv, const char* book) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(book, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) return 1;
    sql::registerCollation(db);
    // A page cache of 16 MiB: of 4, 16, 64 and 256 MiB tried at 10^5 and
    // 10^6 records, none was faster by more than the noise.
    sql::exec(db, "PRAGMA journal_mode=DELETE; PRAGMA cache_size=-16384; BEGIN IMMEDIATE");
    const Layout& l = KUFPED::layout();
    sql::LayoutSql q(l);
    std::vector<std::pair<std::string, std::string>> later;
    // The best way of filling an empty file: the keys other than the
    // primary one built once at the end, each in one sorted pass.
    for (auto& ix : q.createIndexes())
        if (ix.first != "KUFPED_KeyKUKPRED") later.push_back(ix);
    for (auto& ix : q.createOwnIndexes()) later.push_back(ix);
    for (auto& ix : later) sql::exec(db, ("DROP INDEX \"" + ix.first + "\"").c_str());
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, q.insert().c_str(), -1, &ins, nullptr);
    const bool read = limit::readRecords(
        csv, l, [&](int col, std::string_view v) { sqlite3_bind_text(ins, col + 1, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); },
        [&](int col, std::int64_t x) { sqlite3_bind_int64(ins, col + 1, x); },
        [&] {
            const bool stepped = sqlite3_step(ins) == SQLITE_DONE;
            sqlite3_reset(ins);
            return stepped;
        });
    bool ok = ins && read;
    sqlite3_finalize(ins);
    for (auto& ix : later) ok = ok && sql::exec(db, ix.second.c_str()) == SQLITE_OK;
    ok = ok && sql::exec(db, "COMMIT") == SQLITE_OK;
    sqlite3_close(db);
    return ok ? 0 : 1;
}

// Numbers written digit by digit: printf's parsing of its format took a
// fifth of the export.
void appendNumber(std::string& out, std::int64_t v) {
    char b[24];
    auto r = std::to_chars(b, b + sizeof b, v);
    out.append(b, r.ptr);
}

void appendDigits(std::string& out, int v, int n) {
    char b[4];
    for (int i = n - 1; i >= 0; --i, v /= 10) b[i] = static_cast<char>('0' + v % 10);
    out.append(b, static_cast<std::size_t>(n));
}

// The day's calendar worked out once for its three parts.
void appendDmy(std::string& out, std::int64_t day) { Date::fromDayNumber(static_cast<std::int32_t>(day)).appendDmy(out); }

void appendCents(std::string& out, std::int64_t c) {
    if (c < 0) out += '-';
    const std::uint64_t a = c < 0 ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
    appendNumber(out, static_cast<std::int64_t>(a / 100));
    out += '.';
    appendDigits(out, static_cast<int>(a % 100), 2);
}

// Appends the value of column `c` in the CSV's form once it is checked
// against its field, as every read of the program checks it (a damaged
// record stops an export): its type, its range, a text's length in
// Windows-1250 characters and that it has them all. The column is read
// once, through its value.
// `below`: for an amount, the hundredths it stays below (10^digits).
bool appendChecked(std::string& out, sqlite3_stmt* s, int c, const FieldDesc& fd, std::int64_t below, char* cp, std::size_t room) {
    sqlite3_value* value = sqlite3_column_value(s, c);
    const int type = sqlite3_value_type(value);
    if (isText(fd)) {
        if (type != SQLITE_TEXT) return false;
        const auto* p = sqlite3_value_text(value);
        const auto n = static_cast<std::size_t>(sqlite3_value_bytes(value));
        const std::string_view v(reinterpret_cast<const char*>(p), n);
        bool plain = true, quote = false;
        for (char ch : v) {
            plain = plain && static_cast<unsigned char>(ch) < 0x80 && ch != 0;
            quote = quote || ch == ';' || ch == '"' || ch == '\r' || ch == '\n';
        }
        const std::string_view kept = v.substr(0, v.find_last_not_of(' ') + 1); // trailing blanks don't count
        bool fitsField;
        if (plain) {
            fitsField = kept.size() <= fd.capacity;
        } else {
            const long len = toCp1250Into(kept, cp, room);
            fitsField = len >= 0 && static_cast<std::size_t>(len) <= fd.capacity && !std::memchr(cp, 0, static_cast<std::size_t>(len));
        }
        if (!fitsField) return false;
        if (!quote) {
            out += v;
            return true;
        }
        out += '"';
        for (char ch : v) {
            if (ch == '"') out += '"';
            out += ch;
        }
        out += '"';
        return true;
    }
    if (type != SQLITE_INTEGER) return false;
    const std::int64_t v = sqlite3_value_int64(value);
    switch (fd.kind) {
    case FieldKind::Long:
        if (v < INT32_MIN || v > INT32_MAX) return false;
        appendNumber(out, v);
        return true;
    case FieldKind::Byte:
        if (v < 0 || v > 255) return false;
        appendNumber(out, v);
        return true;
    case FieldKind::Date:
        if (v < 0 || v > 3652059) return false; // up to 31.12.9999
        appendDmy(out, v);
        return true;
    case FieldKind::Decimal:
        if (v <= -below || v >= below) return false;
        appendCents(out, v);
        return true;
    default: return false;
    }
}

int exportLimit(const char* book) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(book, &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) return 1;
    sql::registerCollation(db);
    const Layout& l = KUFPED::layout();
    sql::LayoutSql q(l);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, ("SELECT " + q.selectList() + " FROM KUFPED ORDER BY KU_PRE, KU_RED, _row").c_str(), -1, &s, nullptr);
    std::string out;
    for (std::size_t i = 0; i < l.fields.size(); ++i) out += (i ? ";" : "") + l.fields[i].name;
    out += "\r\n";
    bool ok = s != nullptr;
    int rc;
    char cp[256];
    std::vector<std::int64_t> below(l.fields.size(), 1);
    for (std::size_t i = 0; i < l.fields.size(); ++i)
        for (unsigned d = 0; d < l.fields[i].capacity && below[i] <= INT64_MAX / 10; ++d) below[i] *= 10;
    while (s && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (std::size_t i = 0; i < l.fields.size(); ++i) {
            if (i) out += ';';
            if (!appendChecked(out, s, static_cast<int>(i), l.fields[i], below[i], cp, sizeof cp)) {
                ok = false;
                break;
            }
        }
        if (!ok) break;
        out += "\r\n";
        if (out.size() > (1u << 16)) {
            ok = std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && ok;
            out.clear();
        }
    }
    ok = s && ok && rc == SQLITE_DONE;
    ok = std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0 && ok;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "import") == 0) return importLimit(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "export") == 0) return exportLimit(argv[2]);
    std::fprintf(stderr, "usage: transfer_limit import FILE.csv BOOK.sqlite | export BOOK.sqlite\n");
    return 2;
}
