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
#include <sqlite3.h>

#include "ebook_lines.h"
#include "limit_common.h"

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
    setEncoding(argv[6]);
    const char* folder = getenv("TOLVERA_FOLDER");
    if (!folder) return 2;

    sqlite3* ppo = openBook("PPODAC.sqlite");
    sqlite3_stmt* c = prepare(ppo, "SELECT U1_POB FROM PPODAC WHERE U1_PRE = ?1");
    sqlite3_bind_int(c, 1, company);
    if (sqlite3_step(c) != SQLITE_ROW) return 1;
    char tax[64];
    snprintf(tax, sizeof tax, "%s", (const char*)sqlite3_column_text(c, 0));
    char period[8];
    periodOf(from, period);
    putHeader(sqlite3_column_text(c, 0), sqlite3_column_bytes(c, 0), period, kuf, fileNo);
    sqlite3_finalize(c);
    sqlite3_close(ppo);

    sqlite3* db = openBook(kuf ? "KUFPED.sqlite" : "KIFPED.sqlite");
    if (sqlite3_exec(db, "ATTACH 'PKOMIT.sqlite' AS pko", NULL, NULL, NULL) != SQLITE_OK) return 2;
    sqlite3_stmt* s = prepare(db, kuf ? kKuf : kKif);
    sqlite3_bind_int(s, 1, company);
    sqlite3_bind_int64(s, 2, from);
    sqlite3_bind_int64(s, 3, to);
    const int firstAmount = kuf ? 10 : 9;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        BookRow r;
        r.type = sqlite3_column_int(s, 0);
        const int jci = r.type == 4;
        r.number = sqlite3_column_text(s, jci ? 2 : 1);
        r.numberLen = sqlite3_column_bytes(s, jci ? 2 : 1);
        r.date = sqlite3_column_int64(s, jci ? 4 : 3);
        r.received = kuf ? sqlite3_column_int64(s, 5) : 0;
        for (int k = 0; k < 4; ++k) {
            r.partner[k] = sqlite3_column_text(s, (kuf ? 6 : 5) + k);
            r.partnerLen[k] = sqlite3_column_bytes(s, (kuf ? 6 : 5) + k);
        }
        for (int a = 0; a < amountsOf(kuf); ++a) r.amount[a] = sqlite3_column_int64(s, firstAmount + a);
        /* The e-KUF's rows come in the index's order (receipt date), and go
         * in the order of KU_RED (unique within a company). */
        if (kuf) keepRow(&r, kuf, sqlite3_column_int64(s, 19));
        else putRow(&r, kuf, period);
    }
    if (rc != SQLITE_DONE) return 1;
    putKept(period);
    sqlite3_finalize(s);
    sqlite3_close(db);
    putTotals(kuf);
    return writeSubmission(folder, tax, period, kuf, fileNo);
}
