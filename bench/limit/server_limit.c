/* The limits of `tolvera-cli ekuf`, `ekif` and `pdv` on the office server:
 * the same e-book byte for byte, the same return record, by the least a
 * program on libpq alone must do. One connection (the string in
 * TOLVERA_DATABASE, as the program takes it), one statement a result: the
 * e-book's book with the partner joined (binary results: no numbers parsed
 * from text; the e-KUF's lines put in order in memory, as ebook_limit.c
 * does), the return's sums computed by the server. It runs as a
 * process of its own, as tolvera-cli does.
 *
 *   server_limit kuf|kif COMPANY DD.MM.YYYY DD.MM.YYYY NN windows-1250|utf-8
 *   server_limit pdv COMPANY OFFICE DD.MM.YYYY DD.MM.YYYY
 *
 * The e-book goes into TOLVERA_FOLDER as ebook_limit.c writes it; the
 * return to standard output. It trusts the tables: no structure check, no
 * value check, no work file, no check of the file written. */
#include <libpq-fe.h>

#include "ebook_lines.h"
#include "dates.h"
#include "vat_record.h"

static PGconn* connectOrExit(void) {
    const char* conninfo = getenv("TOLVERA_DATABASE");
    if (!conninfo) exit(2);
    PGconn* c = PQconnectdb(conninfo);
    if (PQstatus(c) != CONNECTION_OK) {
        fprintf(stderr, "server_limit: %s", PQerrorMessage(c));
        exit(2);
    }
    return c;
}

/* One statement with three bigint parameters; `binary` for the result. */
static PGresult* run(PGconn* c, const char* sql, int64_t a, int64_t b, int64_t d, int nparams, int binary) {
    char p[3][24];
    snprintf(p[0], sizeof p[0], "%lld", (long long)a);
    snprintf(p[1], sizeof p[1], "%lld", (long long)b);
    snprintf(p[2], sizeof p[2], "%lld", (long long)d);
    const char* values[3] = {p[0], p[1], p[2]};
    PGresult* r = PQexecParams(c, sql, nparams, NULL, values, NULL, NULL, binary);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        fprintf(stderr, "server_limit: %s", PQerrorMessage(c));
        exit(1);
    }
    return r;
}

/* A bigint of a binary result. */
static int64_t int8At(const PGresult* r, int row, int col) {
    const unsigned char* v = (const unsigned char*)PQgetvalue(r, row, col);
    if (PQgetlength(r, row, col) != 8) return 0;
    uint64_t x = 0;
    for (int i = 0; i < 8; ++i) x = x << 8 | v[i];
    return (int64_t)x;
}

static const char* const kKuf =
    "SELECT k.\"KU_TPF\", k.\"KU_BRJ\", k.\"KU_JCI\", k.\"KU_DAD\", k.\"KU_DJC\", k.\"KU_DAP\", p.\"U3_NPA\", p.\"U3_MPA\","
    " p.\"U3_POB\", p.\"U3_MBR\", k.\"KU_INP\", k.\"KU_IZN\", k.\"KU_IZP\", k.\"KU_IUP\", k.\"KU_UPO\", k.\"KU_UPN\", k.\"KU_IFB\","
    " k.\"KU_IRS\", k.\"KU_IDB\", k.\"KU_RED\""
    " FROM \"KUFPED\" k LEFT JOIN \"PKOMIT\" p ON p.\"U3_SPA\" = k.\"KU_DOB\""
    " WHERE k.\"KU_PRE\" = $1 AND k.\"KU_DAP\" BETWEEN $2 AND $3";
static const char* const kKif =
    "SELECT k.\"KI_TPF\", k.\"KI_BRJ\", k.\"KI_JCI\", k.\"KI_DAD\", k.\"KI_DJC\", p.\"U3_NPA\", p.\"U3_MPA\", p.\"U3_POB\","
    " p.\"U3_MBR\", k.\"KI_IZN\", k.\"KI_IZP\", k.\"KI_IZI\", k.\"KI_OSP\", k.\"KI_OSN\", k.\"KI_IPO\", k.\"KI_IPN\", k.\"KI_IPD\","
    " k.\"KI_IFB\", k.\"KI_IRS\", k.\"KI_IDB\""
    " FROM \"KIFPED\" k LEFT JOIN \"PKOMIT\" p ON p.\"U3_SPA\" = k.\"KI_KUP\""
    " WHERE k.\"KI_PRE\" = $1 AND k.\"KI_DAD\" BETWEEN $2 AND $3 ORDER BY k.\"KI_DAD\", k.\"KI_RED\", k.\"_row\"";

static int ebook(int kuf, int company, int64_t from, int64_t to, int fileNo) {
    const char* folder = getenv("TOLVERA_FOLDER");
    if (!folder) return 2;
    PGconn* c = connectOrExit();
    PGresult* t = run(c, "SELECT \"U1_POB\" FROM \"PPODAC\" WHERE \"U1_PRE\" = $1", company, 0, 0, 1, 1);
    if (PQntuples(t) != 1) return 1;
    char tax[64];
    snprintf(tax, sizeof tax, "%.*s", PQgetlength(t, 0, 0), PQgetvalue(t, 0, 0));
    char period[8];
    periodOf(from, period);
    putHeader((const unsigned char*)PQgetvalue(t, 0, 0), PQgetlength(t, 0, 0), period, kuf, fileNo);
    PQclear(t);

    PGresult* s = run(c, kuf ? kKuf : kKif, company, from, to, 3, 1);
    const int firstAmount = kuf ? 10 : 9, rows = PQntuples(s);
    for (int i = 0; i < rows; ++i) {
        BookRow r;
        r.type = (int)int8At(s, i, 0);
        const int jci = r.type == 4;
        r.number = (const unsigned char*)PQgetvalue(s, i, jci ? 2 : 1);
        r.numberLen = PQgetlength(s, i, jci ? 2 : 1);
        r.date = int8At(s, i, jci ? 4 : 3);
        r.received = kuf ? int8At(s, i, 5) : 0;
        for (int k = 0; k < 4; ++k) {
            r.partner[k] = (const unsigned char*)PQgetvalue(s, i, (kuf ? 6 : 5) + k);
            r.partnerLen[k] = PQgetlength(s, i, (kuf ? 6 : 5) + k);
        }
        for (int a = 0; a < amountsOf(kuf); ++a) r.amount[a] = int8At(s, i, firstAmount + a);
        /* The e-KUF in the order of KU_RED (unique within a company), put
         * so in memory as the SQLite limit does. */
        if (kuf) keepRow(&r, kuf, int8At(s, i, 19));
        else putRow(&r, kuf, period);
    }
    putKept(period);
    PQclear(s);
    PQfinish(c);
    putTotals(kuf);
    return writeSubmission(folder, tax, period, kuf, fileNo);
}

/* The return in one statement: the KIF sums, the KUF sums, the person. */
static const char* const kPdv =
    "SELECT ki.*, ku.*, coalesce((SELECT \"KON_ODG\" FROM \"KONROB\" WHERE \"KON_PRE\" = $1), '') FROM"
    " (SELECT coalesce(sum(\"KI_IZI\"), 0), coalesce(sum(\"KI_OSP\"), 0), coalesce(sum(\"KI_OSN\"), 0), coalesce(sum(\"KI_IPO\"), 0),"
    "  coalesce(sum(\"KI_IPN\"), 0), coalesce(sum(\"KI_IPD\"), 0), coalesce(sum(\"KI_IFB\"), 0), coalesce(sum(\"KI_IRS\"), 0),"
    "  coalesce(sum(\"KI_IDB\"), 0)"
    "  FROM \"KIFPED\" WHERE \"KI_PRE\" = $1 AND \"KI_DAD\" BETWEEN $2 AND $3) ki,"
    " (SELECT coalesce(sum(\"KU_INP\"), 0), coalesce(sum(\"KU_IUP\"), 0), coalesce(sum(\"KU_UPN\"), 0),"
    "  coalesce(sum(CASE WHEN \"KU_VRS\" = 2 THEN \"KU_INP\" ELSE 0 END), 0), coalesce(sum(CASE WHEN \"KU_VRS\" = 2 THEN \"KU_IUP\" ELSE 0 END), 0)"
    "  FROM \"KUFPED\" WHERE \"KU_PRE\" = $1 AND \"KU_DAP\" BETWEEN $2 AND $3) ku";

static int pdv(int company, int office, int64_t from, int64_t to) {
    PGconn* c = connectOrExit();
    PGresult* r = run(c, kPdv, company, from, to, 3, 0);
    if (PQntuples(r) != 1) return 1;
    int64_t k[9], u[5];
    for (int i = 0; i < 9; ++i) k[i] = strtoll(PQgetvalue(r, 0, i), NULL, 10);
    for (int i = 0; i < 5; ++i) u[i] = strtoll(PQgetvalue(r, 0, 9 + i), NULL, 10);
    printReturn(company, office, k, u, PQgetvalue(r, 0, 14));
    PQclear(r);
    PQfinish(c);
    return 0;
}

int main(int argc, char** argv) {
    int64_t from, to;
    if (argc == 7 && (!strcmp(argv[1], "kuf") || !strcmp(argv[1], "kif")) && parseDate(argv[3], &from) && parseDate(argv[4], &to)) {
        setEncoding(argv[6]);
        return ebook(!strcmp(argv[1], "kuf"), atoi(argv[2]), from, to, atoi(argv[5]));
    }
    if (argc == 6 && !strcmp(argv[1], "pdv") && parseDate(argv[4], &from) && parseDate(argv[5], &to))
        return pdv(atoi(argv[2]), atoi(argv[3]), from, to);
    fprintf(stderr, "usage: server_limit kuf|kif COMPANY DD.MM.YYYY DD.MM.YYYY NN windows-1250|utf-8\n"
                    "       server_limit pdv COMPANY OFFICE DD.MM.YYYY DD.MM.YYYY\n");
    return 2;
}
