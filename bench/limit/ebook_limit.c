/* The limit of `tolvera-cli ekuf` and `ekif`: the same e-book, byte for
 * byte, written by the least a program on SQLite's interface must do. One
 * statement over the book with the partner joined, the company's tax number
 * read, the lines built in memory (texts in the e-book's encoding, dates and
 * amounts formatted, the totals summed; the e-KUF's, which come through the
 * receipt-date index, put in the order of their sequence numbers there,
 * cheaper than SQLite's sorter) and written once as a submission
 * must be written: a new file beside it, synced, renamed over the old one,
 * the folder synced. It runs as a process of its own, as tolvera-cli does.
 *
 *   ebook_limit kuf|kif COMPANY DD.MM.YYYY DD.MM.YYYY NN windows-1250|utf-8
 *
 * in the data folder, into TOLVERA_FOLDER. It trusts the file: no structure
 * check, no value check, no work file, no check of the file written. */
#include <fcntl.h>
#include <sqlite3.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "limit_common.h"

static char* out;
static size_t used, cap;

static void grow(size_t n) {
    if (used + n <= cap) return;
    while (used + n > cap) cap = cap ? cap * 2 : 1 << 20;
    out = realloc(out, cap);
    if (!out) exit(3);
}

static void put(const char* s, size_t n) {
    grow(n);
    memcpy(out + used, s, n);
    used += n;
}

static void putc1(char c) { put(&c, 1); }

/* Windows-1250's upper half, as Unicode code points (0: none). */
static const uint16_t kCp1250[128] = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021, 0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};
static unsigned char fromUnicode[0x2200]; /* code point -> Windows-1250 byte, 0: none */
static int cp1250;

/* A stored UTF-8 text, at most `first` characters of it (-1: all), with
 * blanks trimmed at both ends, in the e-book's encoding. */
static void putText(sqlite3_stmt* s, int col, int first) {
    const unsigned char* t = sqlite3_column_text(s, col);
    int n = sqlite3_column_bytes(s, col);
    if (!t) return;
    /* the end of the first `first` characters */
    int end = n;
    if (first >= 0) {
        int chars = 0;
        for (end = 0; end < n && chars < first; ++chars) {
            unsigned char c = t[end];
            end += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        }
        if (end > n) end = n;
    }
    int begin = 0;
    while (begin < end && t[begin] == ' ') ++begin;
    while (end > begin && t[end - 1] == ' ') --end;
    if (!cp1250) {
        put((const char*)t + begin, (size_t)(end - begin));
        return;
    }
    grow((size_t)(end - begin));
    for (int i = begin; i < end;) {
        unsigned char c = t[i];
        if (c < 0x80) {
            out[used++] = (char)c;
            ++i;
            continue;
        }
        unsigned cp = 0;
        if (c < 0xE0) {
            cp = ((c & 0x1Fu) << 6) | (t[i + 1] & 0x3Fu);
            i += 2;
        } else {
            cp = ((c & 0x0Fu) << 12) | ((t[i + 1] & 0x3Fu) << 6) | (t[i + 2] & 0x3Fu);
            i += 3;
        }
        out[used++] = (char)(cp < sizeof fromUnicode ? fromUnicode[cp] : '?');
    }
}

/* Day number (1 January of year 1 is day 1) to yyyy-mm-dd; nothing for 0. */
static void putDate(int64_t day) {
    if (day == 0) return;
    int64_t z = day - 719163 + 719468; /* days since 0000-03-01 */
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
    char b[16];
    b[0] = (char)('0' + y / 1000 % 10);
    b[1] = (char)('0' + y / 100 % 10);
    b[2] = (char)('0' + y / 10 % 10);
    b[3] = (char)('0' + y % 10);
    b[4] = '-';
    b[5] = (char)('0' + m / 10);
    b[6] = (char)('0' + m % 10);
    b[7] = '-';
    b[8] = (char)('0' + d / 10);
    b[9] = (char)('0' + d % 10);
    put(b, 10);
}


static void putCents(int64_t c) {
    char b[32];
    char* e = b + sizeof b;
    char* p = e;
    uint64_t a = c < 0 ? (uint64_t)0 - (uint64_t)c : (uint64_t)c;
    *--p = (char)('0' + a % 10);
    a /= 10;
    *--p = (char)('0' + a % 10);
    a /= 10;
    *--p = '.';
    do {
        *--p = (char)('0' + a % 10);
        a /= 10;
    } while (a);
    if (c < 0) *--p = '-';
    put(p, (size_t)(e - p));
}

static void putInt(int64_t v, int width) {
    char b[24];
    int n = snprintf(b, sizeof b, "%0*lld", width, (long long)v);
    put(b, (size_t)n);
}





static int byRed(const void* a, const void* b) {
    const int64_t x = *(const int64_t*)a, y = *(const int64_t*)b;
    return (x > y) - (x < y);
}

static const char* const kKuf =
    "SELECT k.KU_TPF, k.KU_BRJ, k.KU_JCI, k.KU_DAD, k.KU_DJC, k.KU_DAP, p.U3_NPA, p.U3_MPA, p.U3_POB, p.U3_MBR,"
    " k.KU_INP, k.KU_IZN, k.KU_IZP, k.KU_IUP, k.KU_UPO, k.KU_UPN, k.KU_IFB, k.KU_IRS, k.KU_IDB, k.KU_RED"
    " FROM KUFPED k LEFT JOIN pko.PKOMIT p ON p.U3_SPA = k.KU_DOB"
    " WHERE k.KU_PRE = ?1 AND k.KU_DAP BETWEEN ?2 AND ?3";
static const char* const kKif =
    "SELECT k.KI_TPF, k.KI_BRJ, k.KI_JCI, k.KI_DAD, k.KI_DJC, p.U3_NPA, p.U3_MPA, p.U3_POB, p.U3_MBR,"
    " k.KI_IZN, k.KI_IZP, k.KI_IZI, k.KI_OSP, k.KI_OSN, k.KI_IPO, k.KI_IPN, k.KI_IPD, k.KI_IFB, k.KI_IRS, k.KI_IDB"
    " FROM KIFPED k LEFT JOIN pko.PKOMIT p ON p.U3_SPA = k.KI_KUP"
    " WHERE k.KI_PRE = ?1 AND k.KI_DAD BETWEEN ?2 AND ?3 ORDER BY k.KI_DAD, k.KI_RED, k._row";

int main(int argc, char** argv) {
    int64_t from, to;
    if (argc != 7 || (strcmp(argv[1], "kuf") && strcmp(argv[1], "kif")) || !parseDate(argv[3], &from) ||
        !parseDate(argv[4], &to)) {
        fprintf(stderr, "usage: ebook_limit kuf|kif COMPANY DD.MM.YYYY DD.MM.YYYY NN windows-1250|utf-8\n");
        return 2;
    }
    const int kuf = strcmp(argv[1], "kuf") == 0;
    const int company = atoi(argv[2]);
    const int fileNo = atoi(argv[5]);
    cp1250 = strcmp(argv[6], "utf-8") != 0;
    for (int b = 0; b < 128; ++b)
        if (kCp1250[b]) fromUnicode[kCp1250[b]] = (unsigned char)(0x80 + b);
    const char* folder = getenv("TOLVERA_FOLDER");
    if (!folder) return 2;

    time_t now = time(NULL);
    struct tm lt;
    localtime_r(&now, &lt);

    sqlite3* ppo = openBook("PPODAC.sqlite");
    sqlite3_stmt* c = prepare(ppo, "SELECT U1_POB FROM PPODAC WHERE U1_PRE = ?1");
    sqlite3_bind_int(c, 1, company);
    if (sqlite3_step(c) != SQLITE_ROW) return 1;
    char tax[64];
    snprintf(tax, sizeof tax, "%s", (const char*)sqlite3_column_text(c, 0));

    /* YYMM of the first day */
    char period[8];
    {
        int64_t z = from;
        int y = 0, m = 0;
        /* the same conversion as a date, read back */
        size_t mark = used;
        putDate(z);
        y = atoi(out + mark);
        m = atoi(out + mark + 5);
        used = mark;
        snprintf(period, sizeof period, "%02d%02d", y % 100, m);
    }

    put("1;", 2);
    putText(c, 0, 12);
    putc1(';');
    put(period, 4);
    put(kuf ? ";1;" : ";2;", 3);
    putInt(fileNo, 2);
    putc1(';');
    char stamp[32];
    int sn = snprintf(stamp, sizeof stamp, "%04d-%02d-%02d;%02d:%02d:%02d\r\n", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday,
                      lt.tm_hour, lt.tm_min, lt.tm_sec);
    put(stamp, (size_t)sn);
    sqlite3_finalize(c);
    sqlite3_close(ppo);

    sqlite3* db = openBook(kuf ? "KUFPED.sqlite" : "KIFPED.sqlite");
    if (sqlite3_exec(db, "ATTACH 'PKOMIT.sqlite' AS pko", NULL, NULL, NULL) != SQLITE_OK) return 2;
    sqlite3_stmt* s = prepare(db, kuf ? kKuf : kKif);
    sqlite3_bind_int(s, 1, company);
    sqlite3_bind_int64(s, 2, from);
    sqlite3_bind_int64(s, 3, to);
    const int amounts = kuf ? 9 : 11;
    const int firstAmount = kuf ? 10 : 9;
    int64_t totals[11] = {0};
    int64_t seq = 0;
    int rc;
    /* The e-KUF's rows come in the index's order (receipt date): each line
     * but its start and sequence number is built as it comes, and the lines
     * are put in the order of KU_RED (unique within a company) at the end. */
    const size_t invoicesAt = used;
    size_t nLines = 0, capLines = 0;
    struct Kept { int64_t red; size_t at, len; }* kept = NULL;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const int type = sqlite3_column_int(s, 0);
        const int jci = type == 4;
        const size_t at = used;
        if (!kuf) {
            put("2;", 2);
            put(period, 4);
            putc1(';');
            putInt(++seq, 0);
        }
        putc1(';');
        putInt(type, 2);
        putc1(';');
        putText(s, jci ? 2 : 1, -1);
        putc1(';');
        putDate(sqlite3_column_int64(s, jci ? 4 : 3));
        int col = 5;
        if (kuf) {
            putc1(';');
            putDate(sqlite3_column_int64(s, col++));
        }
        for (int k = 0; k < 4; ++k, ++col) {
            putc1(';');
            putText(s, col, k == 2 ? 12 : k == 3 ? 13 : -1);
        }
        for (int a = 0; a < amounts; ++a) {
            const int64_t v = sqlite3_column_int64(s, firstAmount + a);
            totals[a] += v;
            putc1(';');
            putCents(v);
        }
        put("\r\n", 2);
        if (kuf) {
            if (nLines == capLines) {
                capLines = capLines ? capLines * 2 : 1024;
                kept = realloc(kept, capLines * sizeof *kept);
                if (!kept) return 3;
            }
            kept[nLines].red = sqlite3_column_int64(s, 19);
            kept[nLines].at = at;
            kept[nLines++].len = used - at;
        }
    }
    if (rc != SQLITE_DONE) return 1;
    if (kuf) {
        qsort(kept, nLines, sizeof *kept, byRed);
        char* parts = out;
        out = malloc(cap);
        if (!out) return 3;
        memcpy(out, parts, invoicesAt);
        used = invoicesAt;
        for (size_t i = 0; i < nLines; ++i) {
            put("2;", 2);
            put(period, 4);
            putc1(';');
            putInt(++seq, 0);
            put(parts + kept[i].at, kept[i].len);
        }
        free(parts);
        free(kept);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    putc1('3');
    for (int a = 0; a < amounts; ++a) {
        putc1(';');
        putCents(totals[a]);
    }
    putc1(';');
    putInt(seq, 0);
    put("\r\n", 2);

    char file[4096], tmp[4200];
    snprintf(file, sizeof file, "%s/%s_%s_%c_%02d.csv", folder, tax, period, kuf ? '1' : '2', fileNo);
    snprintf(tmp, sizeof tmp, "%s.tmp", file);
    const int fd = open(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return 1;
    int ok = write(fd, out, used) == (ssize_t)used && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(tmp, file) == 0;
    const int dfd = open(folder, O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    if (!ok) return 1;
    printf("%s\n", file);
    return 0;
}
