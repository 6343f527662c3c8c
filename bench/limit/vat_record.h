/* The VAT return's record as both VAT limits print it (vat_limit.c on
 * SQLite, server_limit.c on the office server), from the sums of the
 * company's KIF records dated in the period (`k`: IZI, OSP, OSN, IPO, IPN,
 * IPD, IFB, IRS, IDB) and of its KUF records received in it (`u`: INP, IUP,
 * UPN, and INP and IUP of the imports). */
#pragma once
#include <stdint.h>
#include <stdio.h>

static char returnLine[1024];
static size_t returnUsed;

static void putBox(int64_t c) {
    returnUsed += (size_t)snprintf(returnLine + returnUsed, sizeof returnLine - returnUsed, "%s%lld.%02lld;", c < 0 ? "-" : "",
                             (long long)((c < 0 ? -c : c) / 100), (long long)((c < 0 ? -c : c) % 100));
}

static void printReturn(int company, int office, const int64_t k[9], const int64_t u[5], const char* person) {
    enum { IZI, OSP, OSN, IPO, IPN, IPD, IFB, IRS, IDB };
    enum { INP, IUP, UPN, IMP_INP, IMP_IUP };
    returnUsed = (size_t)snprintf(returnLine, sizeof returnLine,
                            "PDV_PRE;PDV_BRJ;PDV_ILP;PDV_VIZ;PDV_VOP;PDV_IZP;PDV_IFB;PDV_IRS;PDV_IDB;PDV_ULP;PDV_VUZ;"
                            "PDV_IPP;PDV_UP1;PDV_UP2;PDV_UP3;PDV_OSB\r\n%d;%d;",
                            company, office);
    putBox(k[OSN] + k[IPN] + k[OSP]);
    putBox(k[IZI]);
    putBox(k[OSP]);
    putBox(k[IPO] + k[IPD]);
    putBox(k[IFB]);
    putBox(k[IRS]);
    putBox(k[IDB]);
    putBox(u[INP] - u[IMP_INP]);
    putBox(u[IMP_INP]);
    putBox(0);
    putBox(u[IUP] - u[IMP_IUP] - u[UPN]);
    putBox(u[IMP_IUP]);
    putBox(0);
    returnUsed += (size_t)snprintf(returnLine + returnUsed, sizeof returnLine - returnUsed, "%s\r\n", person);
    fwrite(returnLine, 1, returnUsed, stdout);
}
