// tolvera-cli copy: an office's files from the data folder onto a server
// database, or back.
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/options.h"
#include "dictionary/station_copy.h"

namespace tolvera::cli {
namespace {

// Registers the copy command in one of two forms, chosen by TOLVERA_HAS_SERVER. With a server
// engine, runCopy checks the arguments, builds one data source for the folder and one for the
// server, and passes them to copyStation in the order the direction asks for. Progress and errors
// go to stderr, and the closing total goes to stdout only on success. Without the engine the
// command stays listed but only explains itself.
constexpr const char* kUsage = "copy --to CONNINFO | --from CONNINFO";

// Must stay above the registrations: objects at namespace scope in one file are initialized in the
// order they are defined, and both registrations read this string while being built.
const std::string kHelp =
    "Moves an office: copies every keyed file of the current folder's data files\n"
    "(<LABEL>.sqlite) into the server database CONNINFO (--to), or the server's\n"
    "tables into the folder's files (--from); the folder's files whatever Baza=\n"
    "or TOLVERA_DATABASE names. Each file in one transaction, its records in the\n"
    "order they were added, every value checked as it is read. A target file\n"
    "that holds records refuses the whole copy before anything is written.\n"
    "Afterwards \"export LABEL\" gives the same CSV on both sides. One line per\n"
    "file on stderr (\"KUFPED: 1234 records\").\n"
    "CONNINFO: a libpq connection string, e.g. postgresql://tolvera@server/ured\n"
    "(TLS: ?sslmode=verify-full). No password in it: libpq takes it from\n"
    "~/.pgpass (mode 0600), the file PGPASSFILE names, or PGPASSWORD.\n";

#if TOLVERA_HAS_SERVER

int runCopy(const std::vector<std::string>& args) {
    // The values are not repeated in a message: a connection string may
    // hold a password.
    if (args.size() != 2 || (args[0] != "--to" && args[0] != "--from"))
        return badArguments("copy", kUsage, "give --to CONNINFO or --from CONNINFO, one of them");
    const bool toServer = args[0] == "--to";
    const std::string& conninfo = args[1];
    if (conninfo.empty()) return badArguments("copy", kUsage, args[0] + " needs a connection string");
    // Refused here, before copyStation is called. The message shows the server through
    // shownServer, never the raw connection string.
    if (std::string why = refusedConnection(conninfo); !why.empty())
        return badArguments("copy", kUsage, "server " + shownServer(conninfo) + ": " + why);

    // Both sources start from the current folder and differ only in the server field, so swapping
    // the two arguments of copyStation reverses the direction.
    DataSource folder;
    folder.folder = ".";
    DataSource server = folder;
    server.server = conninfo;
    const std::string shown = shownServer(conninfo);
    std::cerr << "tolvera-cli copy: " << (toServer ? "from the folder's files to server " : "from server ") << shown
              << (toServer ? "" : " to the folder's files") << "\n";

    CopyOutcome r = copyStation(toServer ? folder : server, toServer ? server : folder,
                                [](const std::string& label, std::int64_t n) {
                                    std::cerr << label << ": " << n << (n == 1 ? " record" : " records") << "\n";
                                });
    // Tested before failure, because a refusal means that no file was written, while a failure may
    // come after some files were already copied.
    if (!r.refused.empty()) {
        for (const auto& why : r.refused) std::cerr << "tolvera-cli copy: " << why << "\n";
        std::cerr << "tolvera-cli copy: a copy goes into empty files only; nothing was copied\n";
        return 1;
    }
    // Files copied before the failure are not undone here. The message counts them and points to
    // the progress lines printed above.
    if (!r.failure.empty()) {
        std::cerr << "tolvera-cli copy: " << r.failure << "\n";
        if (!r.copied.empty())
            std::cerr << "tolvera-cli copy: the " << r.copied.size() << (r.copied.size() == 1 ? " file" : " files")
                      << " listed above were copied, the others not\n";
        return 1;
    }
    // Adds up the record counts, the second member of each entry: files of 1 and 1234 records
    // print "2 files, 1235 records copied".
    std::int64_t records = 0;
    for (const auto& c : r.copied) records += c.second;
    std::cout << r.copied.size() << (r.copied.size() == 1 ? " file, " : " files, ") << records
              << (records == 1 ? " record" : " records") << " copied " << (toServer ? "to server " : "from server ") << shown
              << "\n";
    return 0;
}

const Register copyCommand{{
    "copy",
    kUsage,
    kHelp + exitCodes("every file was copied", "a target file holds records, the server cannot be reached, or a file could not be copied"),
    runCopy,
}};

#else

// Takes the same name, usage and help as the full command, which is why those two strings stand
// outside the #if.
const LeftOut copyCommand{"copy", kUsage, kHelp + "Not in this build: it has no server engine (built without libpq).",
                          "this build of tolvera-cli has no server engine (libpq), so it cannot copy to or from a server"};

#endif

} // namespace
} // namespace tolvera::cli
