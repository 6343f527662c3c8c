/* The limit of `tolvera-cli pdv`: the same return record, byte for byte,
 * from SQLite's own sums over both books (the company's KIF records dated
 * in the period, its KUF records received in it) and the responsible
 * person, by the least a program on SQLite's interface must do. It runs as
 * a process of its own, as tolvera-cli does.
 *
 *   vat_limit COMPANY OFFICE DD.MM.YYYY DD.MM.YYYY
 *
 * in the data folder. It trusts the file: no structure check, no value
 * check, no counter, no check that a sum fits its box. */
#include <sqlite3.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "limit_common.h"
#include "vat_record.h"

int main(int argc, char** argv) {
    int64_t from, to;
    if (argc != 5 || !parseDate(argv[3], &from) || !parseDate(argv[4], &to)) {
        fprintf(stderr, "usage: vat_limit COMPANY OFFICE DD.MM.YYYY DD.MM.YYYY\n");
        return 2;
    }
    const int company = atoi(argv[1]);
    sqlite3* db = openBook("KUFPED.sqlite");
    if (sqlite3_exec(db, "ATTACH 'KIFPED.sqlite' AS kif; ATTACH 'KONROB.sqlite' AS kon", NULL, NULL, NULL) != SQLITE_OK) return 2;
    sqlite3_stmt* ki = prepare(db, "SELECT sum(KI_IZI), sum(KI_OSP), sum(KI_OSN), sum(KI_IPO), sum(KI_IPN), sum(KI_IPD),"
                                   " sum(KI_IFB), sum(KI_IRS), sum(KI_IDB) FROM kif.KIFPED"
                                   " WHERE KI_PRE = ?1 AND KI_DAD BETWEEN ?2 AND ?3");
    sqlite3_stmt* ku = prepare(db, "SELECT sum(KU_INP), sum(KU_IUP), sum(KU_UPN), sum(iif(KU_VRS = 2, KU_INP, 0)),"
                                   " sum(iif(KU_VRS = 2, KU_IUP, 0)) FROM KUFPED"
                                   " WHERE KU_PRE = ?1 AND KU_DAP BETWEEN ?2 AND ?3");
    int64_t k[9], u[5];
    sqlite3_stmt* both[2] = {ki, ku};
    for (int i = 0; i < 2; ++i) {
        sqlite3_bind_int(both[i], 1, company);
        sqlite3_bind_int64(both[i], 2, from);
        sqlite3_bind_int64(both[i], 3, to);
        if (sqlite3_step(both[i]) != SQLITE_ROW) return 1;
        for (int c = 0; c < (i ? 5 : 9); ++c) (i ? u : k)[c] = sqlite3_column_int64(both[i], c);
    }
    sqlite3_stmt* kon = prepare(db, "SELECT KON_ODG FROM kon.KONROB WHERE KON_PRE = ?1");
    sqlite3_bind_int(kon, 1, company);
    const char* person = sqlite3_step(kon) == SQLITE_ROW ? (const char*)sqlite3_column_text(kon, 0) : "";

    printReturn(company, atoi(argv[2]), k, u, person);
    return 0;
}
