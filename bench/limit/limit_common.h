/* What both limits on SQLite need: a day number from dd.mm.yyyy (dates.h),
 * the books' collation by name only (their runs compare no texts), and a
 * statement or the end. */
#pragma once
#include <sqlite3.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "dates.h"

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
