/* The lines of an e-book as both e-book limits write them (ebook_limit.c on
 * SQLite, server_limit.c on the office server): one buffer in memory, the
 * texts in the e-book's encoding, dates and amounts formatted, the totals
 * summed, and the file written as a submission must be: a new file beside
 * it, synced, renamed over the old one, the folder synced. */
#pragma once
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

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
static void putText(const unsigned char* t, int n, int first) {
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

static void setEncoding(const char* name) {
    cp1250 = strcmp(name, "utf-8") != 0;
    for (int b = 0; b < 128; ++b)
        if (kCp1250[b]) fromUnicode[kCp1250[b]] = (unsigned char)(0x80 + b);
}

/* YYMM of a day number, into period[8]. */
static void periodOf(int64_t day, char* period) {
    size_t mark = used;
    putDate(day);
    const int y = atoi(out + mark), m = atoi(out + mark + 5);
    used = mark;
    snprintf(period, 8, "%02d%02d", y % 100, m % 100);
}

/* The header: the company's tax number (its first 12 characters), the
 * period, the book, the file's number, the time of writing. */
static void putHeader(const unsigned char* tax, int taxLen, const char* period, int kuf, int fileNo) {
    time_t now = time(NULL);
    struct tm lt;
    localtime_r(&now, &lt);
    put("1;", 2);
    putText(tax, taxLen, 12);
    putc1(';');
    put(period, 4);
    put(kuf ? ";1;" : ";2;", 3);
    putInt(fileNo, 2);
    putc1(';');
    char stamp[32];
    int sn = snprintf(stamp, sizeof stamp, "%04d-%02d-%02d;%02d:%02d:%02d\r\n", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday,
                      lt.tm_hour, lt.tm_min, lt.tm_sec);
    put(stamp, (size_t)sn);
}

/* One record of a book as its line needs it, whatever read it. */
typedef struct {
    int type;
    const unsigned char* number; /* the invoice's number, or the customs declaration's */
    int numberLen;
    int64_t date;     /* of the invoice, or of the declaration */
    int64_t received; /* KUF only */
    const unsigned char* partner[4]; /* name, seat, tax number, registration number */
    int partnerLen[4];
    int64_t amount[11]; /* KUF: 9, KIF: 11 */
} BookRow;

static int64_t totals[11];
static int64_t lines;

static int amountsOf(int kuf) { return kuf ? 9 : 11; }

/* A line but its start ("2;period;number"), the totals summed. */
static void putRowBody(const BookRow* r, int kuf) {
    putc1(';');
    putInt(r->type, 2);
    putc1(';');
    putText(r->number, r->numberLen, -1);
    putc1(';');
    putDate(r->date);
    if (kuf) {
        putc1(';');
        putDate(r->received);
    }
    for (int k = 0; k < 4; ++k) {
        putc1(';');
        putText(r->partner[k], r->partnerLen[k], k == 2 ? 12 : k == 3 ? 13 : -1);
    }
    for (int a = 0; a < amountsOf(kuf); ++a) {
        totals[a] += r->amount[a];
        putc1(';');
        putCents(r->amount[a]);
    }
    put("\r\n", 2);
}

static void putRow(const BookRow* r, int kuf, const char* period) {
    put("2;", 2);
    put(period, 4);
    putc1(';');
    putInt(++lines, 0);
    putRowBody(r, kuf);
}

/* Lines that come in another order than the book's: each kept without its
 * start with the value it goes by (unique), then put in that order. */
static struct Kept {
    int64_t order;
    size_t at, len;
}* kept;
static size_t nKept, capKept, keptFrom;

static int byOrder(const void* a, const void* b) {
    const int64_t x = ((const struct Kept*)a)->order, y = ((const struct Kept*)b)->order;
    return (x > y) - (x < y);
}

static void keepRow(const BookRow* r, int kuf, int64_t order) {
    if (nKept == 0) keptFrom = used;
    if (nKept == capKept) {
        capKept = capKept ? capKept * 2 : 1024;
        kept = realloc(kept, capKept * sizeof *kept);
        if (!kept) exit(3);
    }
    const size_t at = used;
    putRowBody(r, kuf);
    kept[nKept].order = order;
    kept[nKept].at = at;
    kept[nKept++].len = used - at;
}

static void putKept(const char* period) {
    if (nKept == 0) return;
    qsort(kept, nKept, sizeof *kept, byOrder);
    char* parts = out;
    out = malloc(cap);
    if (!out) exit(3);
    memcpy(out, parts, keptFrom);
    used = keptFrom;
    for (size_t i = 0; i < nKept; ++i) {
        put("2;", 2);
        put(period, 4);
        putc1(';');
        putInt(++lines, 0);
        put(parts + kept[i].at, kept[i].len);
    }
    free(parts);
    free(kept);
    kept = NULL;
    nKept = capKept = 0;
}

static void putTotals(int kuf) {
    putc1('3');
    for (int a = 0; a < amountsOf(kuf); ++a) {
        putc1(';');
        putCents(totals[a]);
    }
    putc1(';');
    putInt(lines, 0);
    put("\r\n", 2);
}

/* Writes the lines as FOLDER/TAX_PERIOD_B_NN.csv and prints its path. */
static int writeSubmission(const char* folder, const char* tax, const char* period, int kuf, int fileNo) {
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
