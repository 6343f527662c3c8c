// The client library this build links (Debian's libpq on Linux, the static
// libpq with its OpenSSL that the Windows build makes for itself) against
// the tests' server, which TOLVERA_TEST_SERVER names: a password from the
// password file, a wrong one refused, texts with Bosnian letters through
// bound parameters, and TLS, its certificate checked when
// TOLVERA_TEST_SERVER_CA names the server's own.
#include <gtest/gtest.h>

#if TOLVERA_HAS_SERVER
#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

std::string setting(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The test server's connection string, and more keywords after it (a
// keyword named twice counts as named last).
Connection connect(const std::string& more = "") {
    return Connection(PQconnectdb((setting("TOLVERA_TEST_SERVER") + " " + more).c_str()), &PQfinish);
}

std::string errorOf(PGconn* c) { return PQerrorMessage(c); }

// A value in a connection string: quoted, its backslashes (a Windows path's)
// and quotes escaped.
std::string quoted(const std::string& v) {
    std::string q = "'";
    for (char ch : v) {
        if (ch == '\\' || ch == '\'') q += '\\';
        q += ch;
    }
    return q + "'";
}

class ServerClientLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        if (setting("TOLVERA_TEST_SERVER").empty()) GTEST_SKIP() << "TOLVERA_TEST_SERVER names no test server";
    }
};

TEST_F(ServerClientLibrary, LogsInWithThePasswordFromThePasswordFileAndKeepsTheLetters) {
    Connection c = connect("client_encoding=UTF8");
    ASSERT_EQ(PQstatus(c.get()), CONNECTION_OK) << errorOf(c.get());
    EXPECT_EQ(PQconnectionUsedPassword(c.get()), 1);
    const std::string text = "Čelić, Đurđević i Šoš: žuti ćup";
    const char* values[] = {text.c_str()};
    Result r(PQexecParams(c.get(), "SELECT $1::text, length($1::text), current_user", 1, nullptr, values, nullptr,
                          nullptr, 0),
             &PQclear);
    ASSERT_EQ(PQresultStatus(r.get()), PGRES_TUPLES_OK) << errorOf(c.get());
    EXPECT_EQ(std::string(PQgetvalue(r.get(), 0, 0)), text);
    EXPECT_EQ(std::string(PQgetvalue(r.get(), 0, 1)), "31");
}

TEST_F(ServerClientLibrary, RefusesAWrongPassword) {
    if (!setting("PGPASSWORD").empty()) GTEST_SKIP() << "PGPASSWORD, which comes before any password file, is set";
    // The right entry's host, port, database and user with another password.
    Connection right = connect();
    ASSERT_EQ(PQstatus(right.get()), CONNECTION_OK) << errorOf(right.get());
    TempDir dir;
    const auto passfile = dir / "pgpass";
    writeBytes(passfile, std::string(PQhost(right.get())) + ":" + PQport(right.get()) + ":" + PQdb(right.get()) +
                             ":" + PQuser(right.get()) + ":not-the-password\n");
    std::filesystem::permissions(passfile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    Connection wrong = connect("passfile=" + quoted(passfile.string()));
    EXPECT_EQ(PQstatus(wrong.get()), CONNECTION_BAD);
    EXPECT_NE(errorOf(wrong.get()).find("password authentication failed"), std::string::npos) << errorOf(wrong.get());
}

TEST_F(ServerClientLibrary, TalksTlsWhenTheServerOffersIt) {
    Connection plain = connect();
    ASSERT_EQ(PQstatus(plain.get()), CONNECTION_OK) << errorOf(plain.get());
    Result ssl(PQexec(plain.get(), "SHOW ssl"), &PQclear);
    ASSERT_EQ(PQresultStatus(ssl.get()), PGRES_TUPLES_OK) << errorOf(plain.get());
    if (std::string(PQgetvalue(ssl.get(), 0, 0)) != "on") GTEST_SKIP() << "the test server has no certificate";

    Connection c = connect("sslmode=require");
    ASSERT_EQ(PQstatus(c.get()), CONNECTION_OK) << errorOf(c.get());
    EXPECT_EQ(PQsslInUse(c.get()), 1);
    EXPECT_STREQ(PQsslAttribute(c.get(), "library"), "OpenSSL");
    EXPECT_EQ(std::string(PQsslAttribute(c.get(), "protocol")).rfind("TLSv1.", 0), 0u);

    // The server's own certificate: the connection checks it, and the name
    // in it against the host's.
    const std::string ca = setting("TOLVERA_TEST_SERVER_CA");
    if (ca.empty()) GTEST_SKIP() << "TOLVERA_TEST_SERVER_CA names no certificate to check the server's against";
    Connection checked = connect("sslmode=verify-full sslrootcert=" + quoted(ca));
    EXPECT_EQ(PQstatus(checked.get()), CONNECTION_OK) << errorOf(checked.get());
    Connection otherName = connect("host=localhost sslmode=verify-full sslrootcert=" + quoted(ca));
    EXPECT_EQ(PQstatus(otherName.get()), CONNECTION_BAD);
    EXPECT_NE(errorOf(otherName.get()).find("does not match host name"), std::string::npos)
        << errorOf(otherName.get());
}

} // namespace
} // namespace tolvera::test
#endif
