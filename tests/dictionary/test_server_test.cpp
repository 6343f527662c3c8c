// The suite's own server (scripts/test's second run): it answers the role
// tolvera over TCP with the run's password alone, each data folder gets a
// schema there that the role may make, and the program refuses its
// connection string once a password is written into it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "dictionary/data_source.h"
#include "support/system.h"
#include "support/temp_dir.h"

#if TOLVERA_HAS_SERVER
#include <libpq-fe.h>
#endif

namespace tolvera::test {
namespace {

#if TOLVERA_HAS_SERVER

// An unset variable and an empty one both come back as an empty string, so callers test with
// empty() alone. The null check matters because a std::string can't be built from a null pointer.
std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// A macro and not a function, for two reasons: GTEST_SKIP returns from the function it stands in,
// so it has to stand in the test's own body, and the test goes on to use the variable server
// declared here.
#define NEED_TEST_SERVER()                                                                   \
    const std::string server = environment("TOLVERA_TEST_SERVER");                         \
    if (server.empty()) GTEST_SKIP() << "no test server given (TOLVERA_TEST_SERVER); "     \
                                        "scripts/test starts one for its run on the server"

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;

// PQconnectdb hands back a connection object for a failed login too, with the error message in it,
// so the caller has to check PQstatus before using the connection. The handle frees it either way.
Connection connect(const std::string& conninfo) { return Connection(PQconnectdb(conninfo.c_str()), &PQfinish); }

// The one value of a query that must succeed.
std::string valueOf(PGconn* c, const std::string& sql) {
    // The handle clears the result on the early return as well.
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c, sql.c_str()), &PQclear);
    const ExecStatusType status = PQresultStatus(r.get());
    // Both outcomes count as success: a SELECT gives tuples, while CREATE, INSERT and DROP give
    // only a finished command. A null result has the status of a fatal error and so lands here
    // too.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        ADD_FAILURE() << sql << ": " << PQresultErrorMessage(r.get());
        return {};
    }
    // The text belongs to the result, so it is copied into the returned string before r clears it.
    // A command, or a query without rows, gives an empty string.
    return status == PGRES_TUPLES_OK && PQntuples(r.get()) > 0 ? PQgetvalue(r.get(), 0, 0) : "";
}

// The password the run's password file holds (host:port:db:user:password).
std::string passwordOfTheRun() {
    // Only the first line is read. A missing or empty file leaves the line empty and so gives an
    // empty password, which the caller has to check for.
    std::ifstream in(environment("PGPASSFILE"));
    std::string line;
    std::getline(in, line);
    // Everything after the last colon: "h:1:d:u:abc" gives "abc". Without a colon rfind gives
    // npos, npos + 1 wraps to 0, and the whole line comes back.
    return line.substr(line.rfind(':') + 1);
}

TEST(TestServer, AnswersTheRoleTolveraWithThePasswordOfTheRunAlone) {
    NEED_TEST_SERVER();
    Connection c = connect(server);
    ASSERT_EQ(PQstatus(c.get()), CONNECTION_OK) << PQerrorMessage(c.get());
    EXPECT_EQ(valueOf(c.get(), "SELECT current_user"), "tolvera");
    EXPECT_EQ(valueOf(c.get(), "SELECT current_database()"), "tolvera");
    EXPECT_EQ(valueOf(c.get(), "SELECT current_setting('server_encoding')"), "UTF8");
    EXPECT_TRUE(PQconnectionUsedPassword(c.get())) << "the server let the role in without a password";

    // No password file, no way in: nothing is trusted over TCP.
    TempDir dir;
    // An existing file without entries. The passfile keyword goes before PGPASSFILE, so the run's
    // real password file is not consulted for the two connections below.
    const std::string none = (dir / "no-pgpass").string();
    std::ofstream(none).close();
    Connection refused = connect(server + " passfile='" + none + "'");
    EXPECT_EQ(PQstatus(refused.get()), CONNECTION_BAD);
    // Here a password is really sent, so the refusal comes from the server and its wording can be
    // checked. The connection above has no password to send, so only its status is.
    Connection wrong = connect(server + " passfile='" + none + "' password=wrong");
    EXPECT_EQ(PQstatus(wrong.get()), CONNECTION_BAD);
    EXPECT_NE(std::string(PQerrorMessage(wrong.get())).find("password authentication failed"), std::string::npos)
        << PQerrorMessage(wrong.get());
}

TEST(TestServer, EachDataFolderGetsASchemaOfItsOwnThatTheRoleMayMake) {
    NEED_TEST_SERVER();
    std::optional<std::string> database;
    // The value is copied, because the pointer from getenv may not outlive the change to the
    // environment that follows.
    if (const char* v = std::getenv("TOLVERA_DATABASE")) database = v;
    unsetEnv("TOLVERA_DATABASE");
    TempDir one, two;
    const DataSource a = dataSourceFor(one.path());
    // Put back before the first assertion that can end the test, so a failure can't leave later
    // tests without the variable.
    if (database) setEnv("TOLVERA_DATABASE", *database);
    ASSERT_TRUE(a.onServer());
    EXPECT_EQ(a.server, server);
    EXPECT_TRUE(a.schemaPerFolder);
    const std::string schema = folderSchema(one.path());
    EXPECT_FALSE(schema.empty());
    EXPECT_NE(folderSchema(two.path()), schema);
    EXPECT_EQ(folderSchema(one.path()), schema) << "a folder's schema is the same each time";

    Connection c = connect(a.server);
    ASSERT_EQ(PQstatus(c.get()), CONNECTION_OK) << PQerrorMessage(c.get());
    // The schema name goes into the SQL unquoted, so folderSchema has to give a name that is valid
    // as it stands. valueOf reports a failed statement without ending the test, so the DROP at the
    // end is still reached.
    valueOf(c.get(), "CREATE SCHEMA " + schema);
    valueOf(c.get(), "CREATE TABLE " + schema + ".probe (k text COLLATE \"C\" PRIMARY KEY)");
    valueOf(c.get(), "INSERT INTO " + schema + ".probe VALUES ('Čelić')");
    EXPECT_EQ(valueOf(c.get(), "SELECT k FROM " + schema + ".probe"), "Čelić");
    valueOf(c.get(), "DROP SCHEMA " + schema + " CASCADE");
}

TEST(TestServer, ItsConnectionStringIsTakenAndRefusedWithThePasswordWrittenIn) {
    NEED_TEST_SERVER();
    EXPECT_EQ(refusedConnection(server), "");
    const std::string password = passwordOfTheRun();
    // The size check also guards the searches below: an empty password would be found at position
    // 0 of whatever text is searched.
    ASSERT_GE(password.size(), 16u) << "the run's password file holds no password of its own";

    // The URL forms below need the port spelled out, so it is asked of a live connection. It is
    // copied into a string because PQport's text goes away with the connection.
    const std::string port = [&] {
        Connection c = connect(server);
        return std::string(PQport(c.get()));
    }();
    // The places where a password can stand: a bare keyword, a quoted one, the user part of a URL
    // and a URL parameter. It is inserted unescaped, so the run's password must not hold
    // characters that need quoting in these forms.
    const std::string withPassword[] = {
        server + " password=" + password,
        server + " password='" + password + "'",
        "postgresql://tolvera:" + password + "@127.0.0.1:" + port + "/tolvera",
        "postgresql://tolvera@127.0.0.1:" + port + "/tolvera?password=" + password,
    };
    for (const std::string& conninfo : withPassword) {
        // The trace shows the string as shownServer gives it and not conninfo itself, which would
        // put the password into the log of a failed run.
        SCOPED_TRACE(shownServer(conninfo));
        // It would let the program in; the program still refuses it.
        Connection c = connect(conninfo);
        EXPECT_EQ(PQstatus(c.get()), CONNECTION_OK) << PQerrorMessage(c.get());
        EXPECT_NE(refusedConnection(conninfo), "");
        // The reason for refusing must not repeat the password, and neither must the form meant
        // for display.
        EXPECT_EQ(refusedConnection(conninfo).find(password), std::string::npos);
        EXPECT_EQ(shownServer(conninfo).find(password), std::string::npos);
    }
}

#else

// Without the server engine the suite still lists one test, skipped with its reason, instead of
// silently having none.
TEST(TestServer, NeedsTheServerEngine) { GTEST_SKIP() << "this build has no server engine (TOLVERA_SERVER)"; }

#endif

} // namespace
} // namespace tolvera::test
