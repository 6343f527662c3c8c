#pragma once
// The libpq functions the engine calls, as pq::PQname. Where libpq is a
// shared library (Linux) it is loaded when the first server is asked for,
// so that a program working on a data folder never maps it and the dozen
// libraries it pulls in (a start of tolvera-cli cost eight times as many
// instructions with them); the Windows build links it statically and calls
// it directly.
#include <libpq-fe.h>

#include <string>

namespace tolvera::pq {

#define TOLVERA_PQ_FUNCTIONS(X)                                                                                        \
    X(PQconnectdbParams) X(PQstatus) X(PQtransactionStatus) X(PQfinish) X(PQprepare) X(PQexecPrepared) X(PQexec)       \
    X(PQresultStatus) X(PQresultErrorField) X(PQerrorMessage) X(PQclear) X(PQntuples) X(PQgetvalue) X(PQgetlength)     \
    X(PQgetisnull) X(PQcmdTuples) X(PQsetNoticeProcessor) X(PQconninfoParse) X(PQconninfoFree) X(PQfreemem)            \
    X(PQputCopyData) X(PQputCopyEnd) X(PQgetResult)

#define TOLVERA_PQ_DECLARE(name) extern decltype(&::name) name;
TOLVERA_PQ_FUNCTIONS(TOLVERA_PQ_DECLARE)
#undef TOLVERA_PQ_DECLARE

// Loads libpq once; false, with the reason in `why`, when it can't be had.
// Every other function here may be called only after it said true.
bool available(std::string* why = nullptr);

} // namespace tolvera::pq
