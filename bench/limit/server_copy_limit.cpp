// The limit of `tolvera-cli import` on the office server, a process of its
// own like the program: the same CSV file read and checked as
// transfer_limit.cpp reads it (csv_records.h), its records sent with one
// COPY into the engine's empty table, in one transaction, committed as the
// program commits.
//   server_copy_limit FILE.csv keep|rebuild
// keep: the table's indexes stay and take each row; rebuild: those other
// than the primary key's are dropped first and built again, each in one
// sorted pass, before the commit. The bench takes the faster of the two.
// The server from TOLVERA_DATABASE, as the program takes it.
#include <libpq-fe.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dictionary/records/kufped.h"
#include "dictionary/server_db.h"
#include "limit/csv_records.h"

using namespace tolvera;

namespace {

bool ok(PGresult* r) {
    const bool good = r && (PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK);
    PQclear(r);
    return good;
}

// A text in COPY's text form.
void putEscaped(std::string& out, std::string_view v) {
    for (char c : v) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* conninfo = std::getenv("TOLVERA_DATABASE");
    if (argc != 3 || !conninfo || (std::strcmp(argv[2], "keep") && std::strcmp(argv[2], "rebuild"))) {
        std::fprintf(stderr, "usage: TOLVERA_DATABASE=... server_copy_limit FILE.csv keep|rebuild\n");
        return 2;
    }
    const bool rebuild = std::strcmp(argv[2], "rebuild") == 0;
    PGconn* c = PQconnectdb(conninfo);
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "server_copy_limit: %s", PQerrorMessage(c));
        return 2;
    }
    const Layout& l = KUFPED::layout();
    const pg::ServerSql q(l);
    bool good = ok(PQexec(c, "BEGIN"));
    std::string later;
    if (rebuild)
        for (const auto& x : q.indexes()) {
            if (x.unique) continue;
            good = good && ok(PQexec(c, ("DROP INDEX " + pg::quoted(x.name)).c_str()));
            later += (later.empty() ? "" : "; ") + x.create;
        }
    std::string cols;
    for (const auto& f : l.fields) cols += (cols.empty() ? "" : ", ") + pg::quoted(f.name);
    PGresult* r = PQexec(c, ("COPY " + q.table() + " (" + cols + ") FROM STDIN").c_str());
    good = good && PQresultStatus(r) == PGRES_COPY_IN;
    PQclear(r);
    std::string block;
    block.reserve(1 << 20);
    const int last = static_cast<int>(l.fields.size()) - 1;
    auto sep = [&](int col) { block += col == last ? '\n' : '\t'; };
    const bool read = good && limit::readRecords(
                                  argv[1], l,
                                  [&](int col, std::string_view v) {
                                      putEscaped(block, v);
                                      sep(col);
                                  },
                                  [&](int col, std::int64_t x) {
                                      char b[24];
                                      block.append(b, std::to_chars(b, b + sizeof b, x).ptr);
                                      sep(col);
                                  },
                                  [&] {
                                      if (block.size() < (1 << 20)) return true;
                                      const bool sent = PQputCopyData(c, block.data(), static_cast<int>(block.size())) == 1;
                                      block.clear();
                                      return sent;
                                  });
    good = read && (block.empty() || PQputCopyData(c, block.data(), static_cast<int>(block.size())) == 1);
    good = PQputCopyEnd(c, good ? nullptr : "the file could not be read") == 1 && good;
    good = ok(PQgetResult(c)) && good;
    while (PGresult* rest = PQgetResult(c)) PQclear(rest);
    if (good && !later.empty()) good = ok(PQexec(c, later.c_str()));
    good = good && ok(PQexec(c, "COMMIT"));
    if (!good) std::fprintf(stderr, "server_copy_limit: %s", PQerrorMessage(c));
    PQfinish(c);
    return good ? 0 : 1;
}
