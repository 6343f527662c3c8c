// tolvera-cli copy, run as the real program, between data folders and a
// real PostgreSQL server: the one TOLVERA_TEST_SERVER names, each test in a
// schema of its own (skipped without one). The refusals that need no
// server run always.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dictionary/csv_values.h"
#include "dictionary/records.h"
#include "dictionary/station.h"
#include "dictionary/station_copy.h"
#include "support/files.h"
#include "support/run_cli.h"
#include "support/scripted_sink.h"
#include "support/system.h"
#include "support/temp_dir.h"

#if TOLVERA_HAS_SERVER
#include <libpq-fe.h>

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& name) { return std::string(TOLVERA_FIXTURES) + "/dictionary/fixtures/" + name; }

// The environment for one test: neither the folder nor the server side of
// a copy may be turned to a server by the suite's own settings.
class QuietEnvironment {
public:
    QuietEnvironment() {
        for (const char* n : {"TOLVERA_TEST_SERVER", "TOLVERA_DATABASE"}) {
            if (const char* v = std::getenv(n)) saved_[n] = v;
            unsetEnv(n);
        }
    }
    ~QuietEnvironment() {
        for (const auto& [n, v] : saved_) setEnv(n.c_str(), v);
    }
    QuietEnvironment(const QuietEnvironment&) = delete;
    QuietEnvironment& operator=(const QuietEnvironment&) = delete;

private:
    std::map<std::string, std::string> saved_;
};

// An empty schema on the test server, dropped afterwards: an empty
// database for one test, which the program reaches through a connection
// string that selects it.
class ScratchSchema {
public:
    explicit ScratchSchema(std::string server) : server_(std::move(server)) {
        std::random_device rd;
        name_ = "copy_" + std::to_string(rd()) + "_" + std::to_string(rd());
        error_ = exec("CREATE SCHEMA " + name_);
    }
    ~ScratchSchema() { exec("SET client_min_messages = warning; DROP SCHEMA " + name_ + " CASCADE"); }
    ScratchSchema(const ScratchSchema&) = delete;
    ScratchSchema& operator=(const ScratchSchema&) = delete;

    const std::string& error() const { return error_; }
    std::string conninfo() const {
        const bool uri = server_.rfind("postgresql://", 0) == 0 || server_.rfind("postgres://", 0) == 0;
        if (uri) return server_ + (server_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + name_;
        return server_ + " options=-csearch_path=" + name_;
    }
    DataSource source() const {
        DataSource d;
        d.server = server_;
        d.schema = name_;
        return d;
    }

private:
    std::string exec(const std::string& sql) const {
        PGconn* c = PQconnectdb(server_.c_str());
        std::string err;
        if (PQstatus(c) != CONNECTION_OK) {
            err = PQerrorMessage(c);
        } else {
            PGresult* r = PQexec(c, sql.c_str());
            if (PQresultStatus(r) != PGRES_COMMAND_OK) err = PQresultErrorMessage(r);
            PQclear(r);
        }
        PQfinish(c);
        return err;
    }
    std::string server_, name_, error_;
};

// Every keyed file of the dictionary, records added out of key order and
// with equal values in every key but the primary one (whose order then is
// the order they were added), every kind of value: negative amounts,
// blank dates, Bosnian letters, texts that CSV must quote.
void addMixedRecords(const fs::path& dir) {
    ScopedSink quiet;
    Station st(DataSource{dir, "", ""});
    constexpr int n = 40;
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(29));
    for (const std::string& label : copiedLabels()) {
        SCOPED_TRACE(label);
        FileInstance& f = *st.find(label);
        const Layout& l = f.layout();
        const KeyDesc& pk = l.keys[static_cast<std::size_t>(l.primaryKey())];
        f.open();
        {
            Transaction tx(f);
            ASSERT_TRUE(tx.active());
            for (int i : order) {
                f.clear();
                for (std::size_t fi = 0; fi < l.fields.size(); ++fi) {
                    const FieldDesc& d = l.fields[fi];
                    const auto inPk = std::find(pk.components.begin(), pk.components.end(), static_cast<int>(fi));
                    std::vector<std::string> tries;
                    if (inPk != pk.components.end()) {
                        // Unique together: the first of two parts takes few values.
                        const bool first = inPk == pk.components.begin() && pk.components.size() > 1;
                        tries = {std::to_string(first ? i % 3 + 1 : i + 1)};
                    } else {
                        const int v = i % 4;
                        switch (d.kind) {
                        case FieldKind::Long: tries = {std::to_string(v * 7 - 3)}; break;
                        case FieldKind::Byte: tries = {std::to_string(v * 60)}; break;
                        case FieldKind::Date: tries = {v == 0 ? "" : "0" + std::to_string(v) + ".03.2012"}; break;
                        case FieldKind::Decimal: tries = {v == 1 ? "-12.34" : v == 2 ? "1234.5" : v == 3 ? "0.01" : "0", "1"}; break;
                        default:
                            tries = {v == 1 ? "Čaša; \"šećer\"" : v == 2 ? "Žito\r\nĐak" : v == 3 ? "ćevap" : "",
                                     v == 1 ? "Č;\"" : v == 2 ? "Ž\n" : v == 3 ? "ć" : "", ""};
                        }
                    }
                    bool stored = false;
                    for (const auto& t : tries) stored = stored || !parseCsvValue(d, t, f.buffer());
                    ASSERT_TRUE(stored) << d.name;
                }
                ASSERT_TRUE(f.insert()) << i;
            }
            ASSERT_TRUE(tx.commit());
        }
        f.close();
    }
}

// Every record of every file walked in every order the file has, each
// record with all its values, a line each: equal keys in the same order on
// both sides.
std::vector<std::string> walks(const DataSource& src) {
    ScopedSink quiet;
    Station st(src);
    std::vector<std::string> lines;
    for (const std::string& label : copiedLabels()) {
        FileInstance& f = *st.find(label);
        const Layout& l = f.layout();
        f.open();
        for (int k = 0; k < l.orders(); ++k) {
            f.set(k);
            while (f.next()) {
                std::string s = label + " " + l.order(k).name + ":";
                for (const auto& d : l.fields) s += formatCsvValue(d, f.buffer()) + ";";
                lines.push_back(std::move(s));
            }
        }
        f.close();
    }
    return lines;
}

// The first line where two walks differ, "" when they don't.
std::string difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
        if (x != y) return "line " + std::to_string(i + 1) + ": " + x + "\n  instead of " + y;
    }
    return {};
}

std::string testServer() {
    const char* v = std::getenv("TOLVERA_TEST_SERVER");
    return v ? v : "";
}

class CliCopy : public ::testing::Test {
protected:
    std::string server = testServer(); // before the environment is put aside
    QuietEnvironment env;

    void SetUp() override {
        if (server.empty()) GTEST_SKIP() << "no test server: TOLVERA_TEST_SERVER names none";
    }

    // The program on the server's schema, as an office configured for it.
    CliRun onServer(const ScratchSchema& s, const std::string& args) {
        TempDir elsewhere;
        setEnv("TOLVERA_DATABASE", s.conninfo());
        CliRun r = runCli(elsewhere.path(), args);
        unsetEnv("TOLVERA_DATABASE");
        return r;
    }
    std::map<std::string, std::string> exports(const std::function<CliRun(const std::string&)>& run) {
        std::map<std::string, std::string> out;
        for (const std::string& label : copiedLabels()) {
            CliRun r = run("export " + label);
            EXPECT_EQ(r.code, 0) << label << ": " << r.err;
            out[label] = r.out;
        }
        return out;
    }
    std::map<std::string, std::string> exportsOf(const TempDir& dir) {
        return exports([&](const std::string& a) { return runCli(dir.path(), a); });
    }
    std::map<std::string, std::string> exportsOf(const ScratchSchema& s) {
        return exports([&](const std::string& a) { return onServer(s, a); });
    }
};

std::set<std::string> filesIn(const TempDir& dir) {
    std::set<std::string> s;
    for (const auto& e : fs::directory_iterator(dir.path())) s.insert(e.path().filename().string());
    return s;
}

TEST_F(CliCopy, AnOfficeGoesToTheServerAndBackUnchanged) {
    struct Office {
        const char* what;
        void (*fill)(const TempDir&);
    };
    const Office offices[] = {
        {"the fixtures",
         [](const TempDir& d) {
             for (const char* label : {"kifped", "kufped", "opcije", "pkomit", "ppodac"}) {
                 CliRun r = runCli(d.path(), std::string("import ") + label + " '" + fixture(std::string(label) + ".csv") + "'");
                 ASSERT_EQ(r.code, 0) << label << ": " << r.err;
             }
         }},
        {"every file, out of key order", [](const TempDir& d) { addMixedRecords(d.path()); }},
    };
    for (const auto& o : offices) {
        SCOPED_TRACE(o.what);
        ScratchSchema schema(server);
        ASSERT_EQ(schema.error(), "");
        TempDir a, b;
        o.fill(a);
        const auto before = exportsOf(a);

        CliRun to = runCli(a.path(), "copy --to '" + schema.conninfo() + "'");
        ASSERT_EQ(to.code, 0) << to.err;
        EXPECT_NE(to.err.find("KUFPED: "), std::string::npos) << to.err;
        EXPECT_NE(to.out.find(" copied to server postgresql://"), std::string::npos) << to.out;
        EXPECT_EQ(exportsOf(schema), before);
        EXPECT_EQ(exportsOf(a), before); // the source as it was

        CliRun from = runCli(b.path(), "copy --from '" + schema.conninfo() + "'");
        ASSERT_EQ(from.code, 0) << from.err;
        EXPECT_EQ(exportsOf(b), before);

        const auto walked = walks(DataSource{a.path(), "", ""});
        EXPECT_GT(walked.size(), 100u);
        EXPECT_EQ(difference(walks(schema.source()), walked), "");
        EXPECT_EQ(difference(walks(DataSource{b.path(), "", ""}), walked), "");
    }
}

TEST_F(CliCopy, ATargetHoldingRecordsRefusesTheCopyBeforeAnythingIsWritten) {
    ScratchSchema schema(server);
    ASSERT_EQ(schema.error(), "");
    TempDir office, one;
    addMixedRecords(office.path());

    // Onto a server where one file holds a record already.
    writeBytes(one / "opcije.csv", "OP_PRE;OP_OSE\r\n7;Ured\r\n");
    ASSERT_EQ(onServer(schema, "import OPCIJE '" + (one / "opcije.csv").string() + "'").code, 0);
    const auto serverBefore = exportsOf(schema);
    CliRun r = runCli(office.path(), "copy --to '" + schema.conninfo() + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("OPCIJE holds 1 record on server postgresql://"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing was copied"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("KUFPED:"), std::string::npos) << r.err;
    EXPECT_EQ(exportsOf(schema), serverBefore);

    // Into a folder where two files hold records: both named, no file made.
    ScratchSchema full(server);
    ASSERT_EQ(full.error(), "");
    ASSERT_EQ(runCli(office.path(), "copy --to '" + full.conninfo() + "'").code, 0);
    TempDir folder;
    writeBytes(folder / "kuf.csv", "KU_PRE;KU_RED\r\n1;1\r\n");
    ASSERT_EQ(runCli(folder.path(), "import KUFPED '" + (folder / "kuf.csv").string() + "'").code, 0);
    ASSERT_EQ(runCli(folder.path(), "import OPCIJE '" + (one / "opcije.csv").string() + "'").code, 0);
    const auto folderBefore = exportsOf(folder);
    const auto files = filesIn(folder);
    r = runCli(folder.path(), "copy --from '" + full.conninfo() + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("KUFPED holds 1 record in "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("OPCIJE holds 1 record in "), std::string::npos) << r.err;
    EXPECT_EQ(filesIn(folder), files);
    EXPECT_EQ(exportsOf(folder), folderBefore);
}

// Neither needs a server: the password is refused before any connection,
// and a closed port has none behind it.
class CliCopyRefused : public ::testing::Test {
protected:
    QuietEnvironment env;
};

TEST_F(CliCopyRefused, APasswordInTheConnectionStringIsRefusedAndNeverShown) {
    const char* const strings[] = {
        "postgresql://tolvera:Tajna-29@127.0.0.1:1/ured",
        "postgresql://tolvera@127.0.0.1:1/ured?password=Tajna-29",
        "host=127.0.0.1 port=1 dbname=ured password=Tajna-29",
    };
    for (const char* conninfo : strings) {
        for (const char* way : {"--to", "--from"}) {
            SCOPED_TRACE(std::string(way) + " " + conninfo);
            TempDir d;
            CliRun r = runCli(d.path(), std::string("copy ") + way + " '" + conninfo + "'");
            EXPECT_EQ(r.code, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.find("Tajna-29"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("127.0.0.1"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("~/.pgpass"), std::string::npos) << r.err;
            EXPECT_TRUE(filesIn(d).empty());
        }
    }
    // A connection string without --to is not repeated either.
    TempDir d;
    CliRun r = runCli(d.path(), "copy postgresql://tolvera:Tajna-29@127.0.0.1:1/ured");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.find("Tajna-29"), std::string::npos) << r.err;

    CliRun help = runCli(d.path(), "--help");
    EXPECT_NE(help.out.find("~/.pgpass (mode 0600), the file PGPASSFILE names, or PGPASSWORD"), std::string::npos);
}

TEST_F(CliCopyRefused, AnUnreachableServerIsNamedAndNothingIsWritten) {
    const std::string closed = "postgresql://tolvera@127.0.0.1:1/ured?connect_timeout=5";
    TempDir office;
    ASSERT_EQ(runCli(office.path(), "import KUFPED '" + fixture("kufped.csv") + "'").code, 0);
    const auto files = filesIn(office);
    const std::string kuf = runCli(office.path(), "export KUFPED").out;
    TempDir empty;
    struct Case {
        const TempDir& dir;
        const char* way;
    };
    for (const Case& c : {Case{office, "--to"}, Case{empty, "--from"}}) {
        SCOPED_TRACE(c.way);
        const auto before = filesIn(c.dir);
        CliRun r = runCli(c.dir.path(), std::string("copy ") + c.way + " '" + closed + "'");
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("postgresql://tolvera@127.0.0.1:1/ured nije dostupan"), std::string::npos) << r.err;
        EXPECT_EQ(filesIn(c.dir), before);
    }
    EXPECT_EQ(filesIn(office), files);
    EXPECT_EQ(runCli(office.path(), "export KUFPED").out, kuf);
}

} // namespace
} // namespace tolvera::test
#endif
