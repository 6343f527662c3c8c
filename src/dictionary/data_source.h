#pragma once
// Where a station's keyed files are kept: SQLite files in the data folder
// (the default: one bookkeeper needs no server), or the tables of one
// PostgreSQL database that an office shares, named by a libpq connection
// string. Nothing above the engine asks which one serves it.
#include <filesystem>
#include <string>

namespace tolvera {

struct DataSource {
    std::filesystem::path folder = ".";
    // libpq connection string ("postgresql://tolvera@server/ured"); empty:
    // the folder's files.
    std::string server;
    // The server's schema holding the tables; empty: the connection's own
    // (its search_path, which the connection string may set).
    std::string schema;
    // The test suite's run: the schema is the folder's own, named when the
    // first file opens (folderSchema).
    bool schemaPerFolder = false;
    bool onServer() const { return !server.empty(); }
};

// The schema of a data folder in the test suite's server run.
std::string folderSchema(const std::filesystem::path& folder);

// The server the program uses: TOLVERA_DATABASE when set, else the one given
// here (Baza= of the settings file's data section), else none.
void setConfiguredServer(std::string conninfo);
std::string configuredServer();

// The source of a data folder as configured. The test suite's server run
// (TOLVERA_TEST_SERVER, with no TOLVERA_DATABASE) gives every data folder a
// schema of its own on that server, named in the folder's file
// ".tolvera-test-schema", so that each test starts empty there as it does
// in a new or emptied folder.
DataSource dataSourceFor(const std::filesystem::path& folder);

// Why a connection string can't be used ("" when it can): a password in it
// would be kept in the clear in a settings file or shown in a process list;
// libpq takes it from ~/.pgpass, PGPASSFILE or PGPASSWORD instead.
std::string refusedConnection(const std::string& conninfo);

// The connection string as shown in messages: without a password, should one
// have slipped in.
std::string shownServer(const std::string& conninfo);

} // namespace tolvera
