/* What both limits need: a day number from dd.mm.yyyy (1 January of year 1
 * is day 1, as the books store dates), the books' collation by name only
 * (their runs compare no texts), and a statement or the end. */
#pragma once
#include <sqlite3.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static int64_t dayNumber(int y, int m, int d) {
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 719163;
}

static int parseDate(const char* s, int64_t* day) {
    int d, m, y;
    if (sscanf(s, "%d.%d.%d", &d, &m, &y) != 3) return 0;
    *day = dayNumber(y, m, d);
    return 1;
}

static int noCompare(void* u, int a, const void* x, int b, const void* y) {
    (void)u, (void)a, (void)x, (void)b, (void)y;
    abort();
}

static sqlite3* openBook(const char* file) {
    sqlite3* db = NULL;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, NULL) != SQLITE_OK) {
        fprintf(stderr, "limit: cannot open %s\n", file);
        exit(2);
    }
    sqlite3_create_collation(db, "BOSNIAN", SQLITE_UTF8, NULL, noCompare);
    return db;
}

static sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = NULL;
    if (sqlite3_prepare_v2(db, sql, -1, &s, NULL) != SQLITE_OK) {
        fprintf(stderr, "limit: %s\n", sqlite3_errmsg(db));
        exit(2);
    }
    return s;
}
