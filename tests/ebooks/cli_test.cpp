// tolvera-cli as a new user meets it: import a company, its partners and a
// month of invoices, write both e-books, open the files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <latch>
#include <regex>
#include <thread>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/decimal.h"
#include "support/files.h"
#include "support/outside_db.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

// The path of a file below the e-books' fixtures: "golden/kif_march.csv" gives the golden file of
// the old form.
std::string fixture(const std::string& rel) { return (fs::path(TOLVERA_FIXTURES) / "ebooks" / rel).string(); }

// Empty parts are kept, so positions stay those of the fields: "a;;b" gives "a", "" and "b", and a
// separator at the end gives an empty last part. An empty text gives one empty part, so front()
// and back() can be used on every result. The separator must not be empty, or the search would
// never move on.
std::vector<std::string> split(const std::string& s, const std::string& sep) {
    std::vector<std::string> parts;
    std::size_t p = 0;
    for (;;) {
        auto e = s.find(sep, p);
        if (e == std::string::npos) {
            parts.push_back(s.substr(p));
            return parts;
        }
        parts.push_back(s.substr(p, e - p));
        p = e + sep.size();
    }
}

// Each test gets a data folder of its own (work) and a separate place for the e-books (folder,
// below home), so what one test imports or writes is not there for the next. The program is run as
// a process of its own, and the tests look at its exit code, its two outputs and the files it
// leaves.
class NewUser : public ::testing::Test {
protected:
    TempDir work, home;
    fs::path folder;

    void SetUp() override {
        // The folder is named but not made: the program has to make it, and one test checks that
        // refused arguments leave it unmade.
        folder = home.path() / "Tolvera";
        setEnv("TOLVERA_FOLDER", folder.string());
    }
    // The environment belongs to the whole test process, so without this a later test would still
    // point at a folder that is gone with its TempDir.
    void TearDown() override { unsetEnv("TOLVERA_FOLDER"); }

    CliRun cli(const std::string& args) { return runCli(work.path(), args); }

    void importAll() { importAll(work.path()); }
    // The form with a folder serves tests that need fresh data for each case. A failed ASSERT ends
    // this helper but not the test that called it, so after a failed import the first message is
    // the one to read.
    void importAll(const fs::path& dir) {
        for (const char* label : {"PPODAC", "PKOMIT", "KIFPED", "KUFPED"}) {
            // The path stands in quotes because the arguments are one string, and a folder name
            // may hold spaces.
            CliRun r = runCli(dir, std::string("import ") + label + " '" + fixture(std::string("fixtures/") + label + ".csv") + "'");
            ASSERT_EQ(r.code, 0) << label << ": " << r.err;
        }
    }
};

// What the tax administration's format asks of a file: CR LF lines, a
// header of 7 fields, invoice lines numbered 1, 2, ... of one width, and a
// closing line whose totals and count agree with the invoice lines.
void expectWellFormed(const std::string& bytes, char kind, std::size_t invoiceFields, std::size_t firstAmount) {
    ASSERT_TRUE(bytes.ends_with("\r\n"));
    // The last CR LF is cut off first, since split would otherwise give an empty last part and
    // that would be taken for the closing line. The check above makes sure there are two bytes to
    // cut.
    auto lines = split(bytes.substr(0, bytes.size() - 2), "\r\n");
    // The header and the closing line are the least a file can have. Two lines mean a book without
    // invoices.
    ASSERT_GE(lines.size(), 2u);
    // After splitting at CR LF, a line feed still inside a line is one that had no CR before it.
    for (const auto& l : lines) EXPECT_EQ(l.find('\n'), std::string::npos) << l;
    auto header = split(lines.front(), ";");
    ASSERT_EQ(header.size(), 7u) << lines.front();
    EXPECT_EQ(header[0], "1");
    EXPECT_EQ(header[3], std::string(1, kind));
    EXPECT_TRUE(std::regex_match(header[2], std::regex("[0-9]{4}")));
    EXPECT_TRUE(std::regex_match(header[4], std::regex("[0-9]{2}")));
    EXPECT_TRUE(std::regex_match(header[5], std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    EXPECT_TRUE(std::regex_match(header[6], std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}")));

    // firstAmount counts from 0. With 21 fields and the first amount at 10 there are 11 amounts on
    // an invoice line; with 20 and 11 there are 9.
    const std::size_t amounts = invoiceFields - firstAmount;
    std::vector<Decimal> sums(amounts);
    const std::regex amountForm("-?[0-9]+\\.[0-9]{2}");
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        auto f = split(lines[i], ";");
        // A ';' inside a name is written unchanged: the partner "Đurić; sin"
        // adds one field, so count from both ends.
        ASSERT_GE(f.size(), invoiceFields) << lines[i];
        EXPECT_EQ(f[0], "2");
        EXPECT_EQ(f[1], header[2]);
        EXPECT_EQ(f[2], std::to_string(i));
        for (std::size_t a = 0; a < amounts; ++a) {
            // Counted from the end of the line. With 11 amounts, a line of 21 fields has its first
            // one at 21 - 11 = 10, and a line of 22, where a name held a ';', has it at 11.
            const std::string& v = f[f.size() - amounts + a];
            EXPECT_TRUE(std::regex_match(v, amountForm)) << v;
            sums[a] += *Decimal::parsePlain(v);
        }
    }
    auto closing = split(lines.back(), ";");
    // The closing line has the record type, one total for each amount and the count: 11 amounts
    // make 13 fields.
    ASSERT_EQ(closing.size(), amounts + 2) << lines.back();
    EXPECT_EQ(closing[0], "3");
    // The totals start at index 1, after the record type. They are added up here from the invoice
    // lines and compared as text, so the number of decimals has to agree too.
    for (std::size_t a = 0; a < amounts; ++a) EXPECT_EQ(closing[a + 1], sums[a].plain()) << "total " << a + 1;
    // The count leaves out the header and the closing line: a file of 8 lines holds 6 invoices.
    EXPECT_EQ(closing.back(), std::to_string(lines.size() - 2));
}

// The file without the header's date and time (its last two fields).
std::string withoutTheMoment(const std::string& bytes) {
    const auto h = bytes.find("\r\n");
    std::string header = bytes.substr(0, h);
    // Each of these two steps cuts the last field, first the time and then the date:
    // "1;a;b;2;01;D;T" becomes "1;a;b;2;01".
    header = header.substr(0, header.rfind(';'));
    header = header.substr(0, header.rfind(';'));
    // The rest begins with the header's own CR LF, so line ends are part of the comparison.
    // Without any CR LF the whole text was the header, and substr at npos would throw.
    return header + (h == std::string::npos ? "" : bytes.substr(h));
}

// The golden file but for the header's date and time.
void expectGoldenButTheMoment(const std::string& bytes, const std::string& goldenName, bool utf8 = true) {
    // There are two sets of golden files, one for each character set, with the same names. Both
    // sides lose their date and time, as the golden file has those of the day it was made.
    const std::string dir = utf8 ? "golden/utf8/" : "golden/";
    EXPECT_EQ(withoutTheMoment(bytes), withoutTheMoment(readBytes(fixture(dir + goldenName))));
}

// The header's date and time of day: the local clock's, at the run.
void expectMomentBetween(const std::string& bytes, const DateTime& before, const DateTime& after) {
    const auto header = split(bytes.substr(0, bytes.find("\r\n")), ";");
    ASSERT_EQ(header.size(), 7u);
    // One count of seconds, so that a run across midnight still compares rightly: day 2 at
    // 01:02:03 is (2 * 24 + 1) * 3600 + 2 * 60 + 3 = 176523. It needs 64 bits, since from day
    // 24856 on the seconds no longer fit a signed 32-bit number.
    auto at = [](const DateTime& t) {
        return (static_cast<std::int64_t>(t.date.dayNumber()) * 24 + t.hour) * 3600 + t.minute * 60 + t.second;
    };
    DateTime moment;
    // The parts are taken by position from yyyy-mm-dd and hh:mm:ss. stoi throws on anything but
    // digits, so expectWellFormed is called first and reports a header of another form.
    moment.date = Date::fromYmd(std::stoi(header[5].substr(0, 4)), std::stoi(header[5].substr(5, 2)),
                                std::stoi(header[5].substr(8, 2)))
                      .value_or(Date{});
    moment.hour = std::stoi(header[6].substr(0, 2));
    moment.minute = std::stoi(header[6].substr(3, 2));
    moment.second = std::stoi(header[6].substr(6, 2));
    // Both bounds are inclusive, because the header holds whole seconds and a quick run can start
    // and end within the same one.
    EXPECT_LE(at(before), at(moment)) << header[5] << " " << header[6];
    EXPECT_LE(at(moment), at(after)) << header[5] << " " << header[6];
}

TEST_F(NewUser, ImportsAMonthAndWritesBothBooks) {
    importAll();

    // The fixture's books carry faults the tax administration refuses (a
    // company number of 13 digits, a declaration without its number): the
    // files are written, the check of each tells them with the records behind
    // them, and the exit code says that it is not fit to hand in.
    const DateTime before = localDateTime();
    // Both runs lie between the two clock readings, so one pair of bounds serves both headers.
    CliRun kif = cli("ekif --company 7 --from 01.03.2012 --to 31.03.2012 --file 1");
    CliRun kuf = cli("ekuf --company 7 --from 01.03.2012 --to 31.03.2012 --file 1");
    const DateTime after = localDateTime();
    ASSERT_EQ(kif.code, 3) << kif.err;
    // Standard output holds the path and nothing else, while all messages go to the error output.
    // The name is made of the company's tax number, year and month of the period (1203), the kind
    // of book (2 here, 1 for the purchases) and the file number in two digits.
    EXPECT_EQ(kif.out, (folder / "4400123456789_1203_2_01.csv").string() + "\n");
    // The whole text is compared, so the order counts: first what was noticed while writing, then
    // the check's summary with its errors before its warnings, then the closing advice. A row is a
    // line of the file with the header as row 1, and the number in brackets is the book's own, so
    // row 4 can be record 5. The first error arises because the file name carries all 13 digits of
    // the company's number and the header 12.
    EXPECT_EQ(kif.err,
              "Poreski broj preduzeća mora imati 12 cifara, inače porezna uprava odbija file: 7 Šifra preduzeća\n"
              "Kupac nema poreski ni identifikacioni broj: 5 Redni broj KIF-a\n"
              "Znak ; u nazivu kupca zapisan je kao zarez (portal ne prima ; u podatku): 5 Redni broj KIF-a\n"
              "Tip fakture nije korektan: 6 Redni broj KIF-a\n"
              "Kupac nema poreski ni identifikacioni broj: 6 Redni broj KIF-a\n"
              "Znak ; u nazivu kupca zapisan je kao zarez (portal ne prima ; u podatku): 6 Redni broj KIF-a\n"
              "Kupac nije pronađen: 7 Redni broj KIF-a\n"
              "JCI i njen datum mora biti unešen: 7 Redni broj KIF-a\n"
              "Posao je korektno obavljen - kreiran je file\n"
              "Provjera file-a 4400123456789_1203_2_01.csv: 3 greške, 6 upozorenja.\n"
              "Greška u redu 1, polje 2 \"440012345678\": PDV broj se ne slaže s imenom file-a, u kojem je \"4400123456789\": portal odbija takav file\n"
              "Greška u redu 7 (Redni broj KIF-a 7), polje 5 \"\": carinska deklaracija (tip 04) mora imati broj\n"
              "Greška u redu 7 (Redni broj KIF-a 7), polje 6 \"\": carinska deklaracija (tip 04) mora imati datum\n"
              "Upozorenje u redu 4 (Redni broj KIF-a 5), polje 9 \"\": PDV broj kupca nije naveden: tačno samo za partnera koji nije obveznik PDV\n"
              "Upozorenje u redu 4 (Redni broj KIF-a 5), polje 10 \"\": identifikacioni broj kupca nije naveden: tačno samo za partnera koji ga nema\n"
              "Upozorenje u redu 6 (Redni broj KIF-a 6), polje 9 \"\": PDV broj kupca nije naveden: tačno samo za partnera koji nije obveznik PDV\n"
              "Upozorenje u redu 6 (Redni broj KIF-a 6), polje 10 \"\": identifikacioni broj kupca nije naveden: tačno samo za partnera koji ga nema\n"
              "Upozorenje u redu 7 (Redni broj KIF-a 7), polje 9 \"\": PDV broj kupca nije naveden: tačno samo za partnera koji nije obveznik PDV\n"
              "Upozorenje u redu 7 (Redni broj KIF-a 7), polje 10 \"\": identifikacioni broj kupca nije naveden: tačno samo za partnera koji ga nema\n"
              "Porezna uprava neće primiti file s greškom: ispravite knjigu ili podatke preduzeća i komitenata pa napravite file ponovo.\n");
    std::string kifBytes = readBytes(folder / "4400123456789_1203_2_01.csv");
    // An invoice line of this book has 21 fields, the amounts starting at index 10.
    expectWellFormed(kifBytes, '2', 21, 10);
    expectGoldenButTheMoment(kifBytes, "kif_march.csv");
    expectMomentBetween(kifBytes, before, after);

    ASSERT_EQ(kuf.code, 3) << kuf.err;
    EXPECT_EQ(kuf.out, (folder / "4400123456789_1203_1_01.csv").string() + "\n");
    // The same order of messages as for the other book, here with 2 errors and 4 warnings.
    EXPECT_EQ(kuf.err,
              "Poreski broj preduzeća mora imati 12 cifara, inače porezna uprava odbija file: 7 Šifra preduzeća\n"
              "Datum JCI mora biti unešen: 4 Redni broj KUF-a\n"
              "Dobavljač nema poreski ni identifikacioni broj: 4 Redni broj KUF-a\n"
              "Znak ; u nazivu dobavljača zapisan je kao zarez (portal ne prima ; u podatku): 4 Redni broj KUF-a\n"
              "Tip fakture nije korektan: 5 Redni broj KUF-a\n"
              "Dobavljač nije pronađen: 5 Redni broj KUF-a\n"
              "Posao je korektno obavljen - kreiran je file\n"
              "Provjera file-a 4400123456789_1203_1_01.csv: 2 greške, 4 upozorenja.\n"
              "Greška u redu 1, polje 2 \"440012345678\": PDV broj se ne slaže s imenom file-a, u kojem je \"4400123456789\": portal odbija takav file\n"
              "Greška u redu 3 (Redni broj KUF-a 4), polje 6 \"\": carinska deklaracija (tip 04) mora imati datum\n"
              "Upozorenje u redu 3 (Redni broj KUF-a 4), polje 10 \"\": PDV broj dobavljača nije naveden: tačno samo za partnera koji nije obveznik PDV\n"
              "Upozorenje u redu 3 (Redni broj KUF-a 4), polje 11 \"\": identifikacioni broj dobavljača nije naveden: tačno samo za partnera koji ga nema\n"
              "Upozorenje u redu 4 (Redni broj KUF-a 5), polje 10 \"\": PDV broj dobavljača nije naveden: tačno samo za partnera koji nije obveznik PDV\n"
              "Upozorenje u redu 4 (Redni broj KUF-a 5), polje 11 \"\": identifikacioni broj dobavljača nije naveden: tačno samo za partnera koji ga nema\n"
              "Porezna uprava neće primiti file s greškom: ispravite knjigu ili podatke preduzeća i komitenata pa napravite file ponovo.\n");
    std::string kufBytes = readBytes(folder / "4400123456789_1203_1_01.csv");
    // This book has 20 fields with the amounts from index 11, so 9 amounts and a closing line of
    // 11 fields.
    expectWellFormed(kufBytes, '1', 20, 11);
    expectGoldenButTheMoment(kufBytes, "kuf_march.csv");
    expectMomentBetween(kufBytes, before, after);

    // The folder was made with its empty template; the work files are empty.
    EXPECT_EQ(readBytes(folder / "Bris_in.txt"), "");
    EXPECT_EQ(readBytes(folder / "Kifispor.txt"), "");
    EXPECT_EQ(readBytes(folder / "Kufnabav.txt"), "");
}

TEST_F(NewUser, BadArgumentsAreRefusedWithAClearMessage) {
    struct Case {
        const char* args;
        const char* says;
    };
    // Each case holds something to refuse. 31.02. has the right form but is no day of the
    // calendar, 2012-03-31 is a day in the wrong form, 100 is one past the two digits the file
    // name has room for, and -1 has to be read as the option's value to get its message.
    const Case cases[] = {
        {"ekif --company 7 --from 01.03.2012 --to 31.03.2012", "missing option --file"},
        {"ekuf --from 01.03.2012 --to 31.03.2012 --file 1", "missing option --company"},
        {"ekif --company 7 --from 31.02.2012 --to 31.03.2012 --file 1", "--from \"31.02.2012\" is not a date"},
        {"ekif --company 7 --from 01.03.2012 --to 2012-03-31 --file 1", "--to \"2012-03-31\" is not a date"},
        {"ekif --company 7 --from 01.03.2012 --to 31.03.2012 --file 100", "file number \"100\" must be 0..99"},
        {"ekuf --company 7 --from 01.03.2012 --to 31.03.2012 --file -1", "file number \"-1\" must be 0..99"},
        {"ekif --company x --from 01.03.2012 --to 31.03.2012 --file 1", "company \"x\" is not a company code"},
        {"ekif --company 7 --from 31.03.2012 --to 01.03.2012 --file 1", "the period ends (01.03.2012) before it starts"},
        {"ekif --company 7 --from 01.03.2012 --to 31.03.2012 --file", "--file needs a value"},
        {"ekif --company 7 --company 8 --from 01.03.2012 --to 31.03.2012 --file 1", "--company is given twice"},
        {"ekif --firma 7", "unknown argument \"--firma\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = cli(c.args);
        // 2 stands for refused arguments, apart from 1 for a failed run and 3 for a file written
        // with faults.
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Nothing was imported in this test, so the arguments are judged without any data, and before
    // the e-book folder is made.
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(NewUser, FailureExitsNonZeroWithoutThePath) {
    importAll();
    // A folder stands where the file should go, and with something in it, so that it can't simply
    // be replaced or removed like an empty one. The call makes the e-book folder on the way.
    fs::create_directories(folder / "4400123456789_1203_2_01.csv" / "x");
    CliRun r = cli("ekif --company 7 --from 01.03.2012 --to 31.03.2012 --file 1");
    EXPECT_EQ(r.code, 1);
    // No path is printed, so whoever reads standard output is not sent to a file that was not
    // written.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("E-KIF nije kreiran."), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Posao je korektno obavljen"), std::string::npos) << r.err;
}

// The character set: UTF-8 unless asked otherwise, on the command line or
// by the e-books window's choice in the data folder's settings file.
TEST_F(NewUser, WritesUtf8UnlessTheOldFormIsAskedFor) {
    importAll();
    const std::string run = "ekif --company 7 --from 01.03.2012 --to 31.03.2012 --file 1";
    // Every run below writes this same file, as company, period and file number stay the same.
    const fs::path file = folder / "4400123456789_1203_2_01.csv";
    struct Case {
        const char* what;
        const char* setting; // the settings file's line, or nothing
        const char* options;
        bool utf8;
    };
    const Case cases[] = {
        {"no setting", nullptr, "", true},
        {"asked for the old form", nullptr, " --encoding windows-1250", false},
        {"the old form chosen in the window", "Kodiranje=Windows-1250", "", false},
        {"the command over the window's choice", "Kodiranje=Windows-1250", " --encoding UTF-8", true},
        {"UTF-8 chosen in the window", "Kodiranje=UTF-8", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a settings file, or the choice of the case before would still
        // hold. Removing a file that isn't there is no error.
        fs::remove(work.path() / "Tolvera1.INI");
        if (c.setting) writeBytes(work.path() / "Tolvera1.INI", std::string("[TolveraExport]\r\n") + c.setting + "\r\n");
        CliRun r = cli(run + c.options);
        // 3 and not 0, because the fixture's book has faults in either character set.
        ASSERT_EQ(r.code, 3) << r.err;
        expectGoldenButTheMoment(readBytes(file), "kif_march.csv", c.utf8);
    }
    // A value of no kind: refused on the command line, told in the file.
    CliRun bad = cli(run + " --encoding latin2");
    // An unknown encoding on the command line stops the run like any other bad argument.
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("encoding \"latin2\" must be utf-8 or windows-1250"), std::string::npos) << bad.err;
    // The same kind of mistake in the settings file does not stop the run: the message comes first
    // in the error output, UTF-8 is used, and the exit code is the fixture's usual 3.
    writeBytes(work.path() / "Tolvera1.INI", "[TolveraExport]\r\nKodiranje=852\r\n");
    CliRun odd = cli(run);
    EXPECT_EQ(odd.code, 3);
    EXPECT_TRUE(odd.err.starts_with("U Tolvera1.INI je [TolveraExport] Kodiranje=852, a može biti UTF-8 ili "
                                    "Windows-1250: e-knjiga se piše u UTF-8.\n"))
        << odd.err;
    expectGoldenButTheMoment(readBytes(file), "kif_march.csv");
}

// Names with Bosnian letters reach the program whole: a CSV file named so,
// and an e-book folder named so by the setting.
TEST_F(NewUser, NamesWithBosnianLettersReachTheProgramWhole) {
    // Built through u8string, because on Windows a path made from a plain string is read in the
    // system's code page and the letters would come out wrong.
    auto utf8 = [](const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); };
    folder = home.path() / utf8("E-knjige Čelić šđž");
    // SetUp has already put the plain folder into the variable, so it has to be set again after
    // folder changes.
    setEnv("TOLVERA_FOLDER", folder.string());
    const std::string csv = "Preduzeća čćđšž.csv";
    // The fixture's own bytes under a name with Bosnian letters, so that only the name differs
    // from an ordinary import.
    writeBytes(work.path() / utf8(csv), readBytes(fixture("fixtures/PPODAC.csv")));
    CliRun r = cli("import PPODAC '" + csv + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "PPODAC: 2 records imported\n");
    for (const char* label : {"PKOMIT", "KIFPED"})
        ASSERT_EQ(cli(std::string("import ") + label + " '" + fixture(std::string("fixtures/") + label + ".csv") + "'").code, 0);

    // Written (3: the fixture's book holds faults the check reports).
    r = cli("ekif --company 7 --from 01.03.2012 --to 31.03.2012 --file 1");
    ASSERT_EQ(r.code, 3) << r.err;
    const fs::path file = folder / "4400123456789_1203_2_01.csv";
    // The path has to come back on standard output with its letters unchanged too.
    EXPECT_EQ(r.out, file.string() + "\n");
    expectGoldenButTheMoment(readBytes(file), "kif_march.csv");
}

// A value that another program wrote into a file and that its field can't
// hold, in each kind of field of the books and in the records they look up:
// every output that reads it says so and exits 1, none runs forever or
// publishes a file. (The VAT return reads of a book only the fields it sums
// and those it selects by.)
TEST_F(NewUser, ForeignValueThatDoesNotFitFailsEveryOutputThatReadsIt) {
    // A value of a type the server's columns don't hold (a text or a real
    // number in a whole-number column, a blob) has one there that does not
    // fit its field either.
    struct Case {
        const char* label;
        std::string set;      // SQL assignment
        std::string onServer; // the same on the server ("": the same)
        const char* where;    // the record
        const char* field;    // as the message names it
        std::vector<std::string> commands;
    };
    const std::string period = " --company 7 --from 01.03.2012 --to 31.03.2012";
    const std::string ekuf = "ekuf" + period + " --file 1", ekif = "ekif" + period + " --file 1",
                      pdv = "pdv" + period + " --office 1";
    // The values lie just outside what a field can take, or are of another type. 2147483648 is one
    // past the largest signed 32-bit number, 256 one past a byte, the two 19-digit numbers are the
    // ends of the signed 64-bit range, and Ā is a letter that Windows-1250 lacks. Each case lists
    // the commands that read the field, so a field the VAT return does not use has no such run.
    const Case cases[] = {
        {"KUFPED", "\"KU_RED\" = 2147483648", "", "\"KU_RED\" = 4", "KU:KU_RED", {"export KUFPED", ekuf, pdv}},
        {"KUFPED", "\"KU_TPF\" = 300", "", "\"KU_RED\" = 4", "KU:KU_TPF", {"export KUFPED", ekuf}},
        {"KUFPED", "\"KU_VRS\" = 'x'", "\"KU_VRS\" = 256", "\"KU_RED\" = 4", "KU:KU_VRS", {"export KUFPED", pdv}},
        {"KUFPED", "\"KU_DAP\" = -1", "", "\"KU_RED\" = 4", "KU:KU_DAP", {"export KUFPED", ekuf, pdv}},
        {"KUFPED", "\"KU_INP\" = 10000000000000", "", "\"KU_RED\" = 4", "KU:KU_INP", {"export KUFPED", ekuf, pdv}},
        {"KUFPED", "\"KU_BRJ\" = 'a text longer than twenty'", "", "\"KU_RED\" = 4", "KU:KU_BRJ", {"export KUFPED", ekuf}},
        {"KIFPED", "\"KI_RED\" = 1.5", "\"KI_RED\" = 2147483648", "\"KI_RED\" = 2", "KI:KI_RED", {"export KIFPED", ekif, pdv}},
        {"KIFPED", "\"KI_IZN\" = 'abc'", "\"KI_IZN\" = 9223372036854775807", "\"KI_RED\" = 2", "KI:KI_IZN", {"export KIFPED", ekif}},
        {"KIFPED", "\"KI_IDB\" = 'abc'", "\"KI_IDB\" = -9223372036854775808", "\"KI_RED\" = 2", "KI:KI_IDB",
         {"export KIFPED", ekif, pdv}},
        {"PKOMIT", "\"U3_NPA\" = x'00ff'", "\"U3_NPA\" = 'Ā'", "\"U3_SPA\" = 101", "PKO:U3_NPA", {"export PKOMIT", ekuf, ekif}},
        {"PPODAC", "\"U1_POB\" = '" + std::string(40, '4') + "'", "", "\"U1_PRE\" = 7", "PPO:U1_POB", {"export PPODAC", ekuf, ekif}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + ": " + c.set);
        // Fresh data for each case, so that the value spoiled in one can't be what makes the next
        // one fail.
        TempDir data;
        importAll(data.path());
        // The server's own assignment is taken when the data lies there and the case has one:
        // KU_VRS becomes 'x' in a local file and 256 on the server, while KU_RED gets 2147483648
        // in both. An empty answer means that the change was made; without it the runs below would
        // prove nothing.
        ASSERT_EQ(changeFromOutside(data.path(), c.label, onServer(data.path()) && !c.onServer.empty() ? c.onServer : c.set, c.where), "");
        for (const std::string& command : c.commands) {
            SCOPED_TRACE(command);
            CliRun r = runCli(data.path(), command, 60);
            EXPECT_EQ(r.code, 1) << r.err;
            EXPECT_NE(r.err.find("Record Retrieval Error"), std::string::npos) << r.err;
            // The space after the name keeps a longer field name that begins the same way from
            // matching.
            EXPECT_NE(r.err.find(std::string(c.field) + " "), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("Posao je korektno obavljen"), std::string::npos) << r.err;
            // Standard output need not be empty here, since an export may have written records
            // before it came to the bad one. The bound catches a run that goes on writing the same
            // record.
            EXPECT_LT(r.out.size(), 100000u);
        }
        // The folder may not have been made, and the iterator would throw on a missing one. It is
        // shared by all cases and not emptied between them, so a file published by any earlier
        // command shows up here too.
        if (fs::exists(folder)) {
            for (const auto& e : fs::directory_iterator(folder)) EXPECT_NE(e.path().extension(), ".csv") << e.path();
        }
    }
}

// Copies of the program writing e-books at the same time share the work
// files: they take turns on them, so that every run succeeds with a whole
// file of its own company, as if it had run alone.
TEST_F(NewUser, FourCopiesWritingAtOnceAllSucceed) {
    // There must be fewer than 10 companies: the tax number below is 11 digits and the company's
    // one, which makes the 12 the program asks for. With 13 it would complain, and the runs expect
    // no complaint.
    const int kCompanies = 4, kRecords = 3000;
    TempDir csv;
    std::string ppo = "U1_PRE;U1_NPR;U1_POB\n";
    std::string kif = "KI_PRE;KI_RED;KI_TPF;KI_BRJ;KI_DAD;KI_KUP;KI_IZN;KI_OSN;KI_IPO\n";
    std::string kuf = "KU_PRE;KU_RED;KU_TPF;KU_BRJ;KU_DAD;KU_DAP;KU_DOB;KU_INP;KU_IZN;KU_IUP\n";
    for (int c = 1; c <= kCompanies; ++c) {
        ppo += std::to_string(c) + ";Preduzeće " + std::to_string(c) + ";44000000000" + std::to_string(c) + "\n";
        for (int red = 1; red <= kRecords; ++red) {
            // Days run through the whole of March, so every record falls into the period: record 8
            // gives "09", record 9 gives "10" and record 31 gives "01" again.
            const std::string day = (red % 31 < 9 ? "0" : "") + std::to_string(red % 31 + 1) + ".03.2012";
            // For company 2 and record 1005 this is 200 + 5 and 10 + 15, so "205.25". The part
            // after the point is 10 to 99 and so has two digits each time. The same record number
            // has another amount in each company, so lines that got into the wrong file are
            // noticed.
            const std::string base = std::to_string(c * 100 + red % 1000) + "." + std::to_string(10 + red % 90);
            kif += std::to_string(c) + ";" + std::to_string(red) + ";1;F-" + std::to_string(red) + ";" + day + ";101;" +
                   base + ";" + base + ";0\n";
            // The day stands twice, for KU_DAD and KU_DAP, and the two equal amounts are followed
            // by a zero.
            kuf += std::to_string(c) + ";" + std::to_string(red) + ";1;U-" + std::to_string(red) + ";" + day + ";" + day +
                   ";101;" + base + ";" + base + ";0\n";
        }
    }
    writeBytes(csv / "PPODAC.csv", ppo);
    writeBytes(csv / "KIFPED.csv", kif);
    writeBytes(csv / "KUFPED.csv", kuf);
    for (const char* label : {"PPODAC", "KIFPED", "KUFPED"}) {
        CliRun r = cli(std::string("import ") + label + " '" + (csv / (std::string(label) + ".csv")).string() + "'");
        ASSERT_EQ(r.code, 0) << label << ": " << r.err;
    }
    // All the generated records name partner 101, who comes from this fixture.
    ASSERT_EQ(cli("import PKOMIT '" + fixture("fixtures/PKOMIT.csv") + "'").code, 0);

    struct Book {
        const char* command;
        char kind;
    };
    for (const Book book : {Book{"ekif", '2'}, Book{"ekuf", '1'}}) {
        SCOPED_TRACE(book.command);
        auto args = [&](int c) {
            return std::string(book.command) + " --company " + std::to_string(c) + " --from 01.03.2012 --to 31.03.2012 --file 1";
        };
        // For company 3 and the purchases this gives 440000000003_1203_1_01.csv. No two companies
        // share a file, so what the copies share is the folder and its work files.
        auto file = [&](int c) { return folder / ("44000000000" + std::to_string(c) + "_1203_" + book.kind + "_01.csv"); };
        // Each company alone first: what its file must hold.
        std::vector<std::string> alone;
        for (int c = 1; c <= kCompanies; ++c) {
            // 0 here, unlike the runs on the fixture's books, because the generated data has no
            // faults to report.
            ASSERT_EQ(cli(args(c)).code, 0);
            alone.push_back(withoutTheMoment(readBytes(file(c))));
            // One line for each record, and the header and the closing line: 3002. This makes sure
            // that the file to compare with is itself whole.
            ASSERT_EQ(std::count(alone.back().begin(), alone.back().end(), '\n'), kRecords + 2);
        }
        // Whether the copies really meet on the work files depends on timing, so they get several
        // chances.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            // Sized before the threads start, so each one writes its own element and the vector
            // never moves under them.
            std::vector<CliRun> runs(kCompanies);
            // Holds the threads until all of them are there, so that the copies start together. A
            // latch can't be used again, so each round has its own.
            std::latch start(kCompanies);
            std::vector<std::thread> copies;
            for (int c = 1; c <= kCompanies; ++c)
                copies.emplace_back([&, c] {
                    start.arrive_and_wait();
                    // The threads only store what their run gave. It is checked after the join, on
                    // the test's own thread.
                    runs[static_cast<std::size_t>(c - 1)] = cli(args(c));
                });
            for (auto& t : copies) t.join();
            for (int c = 1; c <= kCompanies; ++c) {
                const CliRun& r = runs[static_cast<std::size_t>(c - 1)];
                EXPECT_EQ(r.code, 0) << "company " << c << ": " << r.err;
                // Compared whole, so a copy that had to wait for its turn must not say anything
                // about it either.
                EXPECT_EQ(r.err, "Posao je korektno obavljen - kreiran je file\nProvjera file-a " +
                                     file(c).filename().string() + ": bez grešaka i upozorenja.\n")
                    << "company " << c;
                // Compared with the file from the run alone, but for the date and time, which
                // differ from run to run.
                EXPECT_EQ(withoutTheMoment(readBytes(file(c))), alone[static_cast<std::size_t>(c - 1)]) << "company " << c;
            }
        }
        // Each book has its own work file, and after the last copy it has to be empty: a leftover
        // would mean that one of them did not clear up after its turn.
        EXPECT_EQ(readBytes(folder / (book.kind == '2' ? "Kifispor.txt" : "Kufnabav.txt")), "");
    }
}

} // namespace
} // namespace tolvera::test
