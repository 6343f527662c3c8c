// tolvera-cli as a new user meets it: import a company, its partners and a
// month of invoices, write both e-books, open the files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "support/files.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& rel) { return (fs::path(TOLVERA_FIXTURES) / "ebooks" / rel).string(); }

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

class NewUser : public ::testing::Test {
protected:
    TempDir work, home;
    fs::path folder;

    void SetUp() override {
        folder = home.path() / "Tolvera";
        setenv("TOLVERA_FOLDER", folder.c_str(), 1);
    }
    void TearDown() override { unsetenv("TOLVERA_FOLDER"); }

    CliRun cli(const std::string& args) { return runCli(work.path(), args); }

    void importAll() {
        for (const char* label : {"PPODAC", "PKOMIT", "KIFPED", "KUFPED"}) {
            CliRun r = cli(std::string("import ") + label + " '" + fixture(std::string("fixtures/") + label + ".csv") + "'");
            ASSERT_EQ(r.code, 0) << label << ": " << r.err;
        }
    }
};

// What the tax administration's format asks of a file: CR LF lines, a
// header of 7 fields, invoice lines numbered 1, 2, ... of one width, and a
// closing line whose totals and count agree with the invoice lines.
void expectWellFormed(const std::string& bytes, char kind, std::size_t invoiceFields, std::size_t firstAmount) {
    ASSERT_TRUE(bytes.ends_with("\r\n"));
    auto lines = split(bytes.substr(0, bytes.size() - 2), "\r\n");
    ASSERT_GE(lines.size(), 2u);
    for (const auto& l : lines) EXPECT_EQ(l.find('\n'), std::string::npos) << l;
    auto header = split(lines.front(), ";");
    ASSERT_EQ(header.size(), 7u) << lines.front();
    EXPECT_EQ(header[0], "1");
    EXPECT_EQ(header[3], std::string(1, kind));
    EXPECT_TRUE(std::regex_match(header[2], std::regex("[0-9]{4}")));
    EXPECT_TRUE(std::regex_match(header[4], std::regex("[0-9]{2}")));
    EXPECT_TRUE(std::regex_match(header[5], std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    EXPECT_TRUE(std::regex_match(header[6], std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}")));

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
            const std::string& v = f[f.size() - amounts + a];
            EXPECT_TRUE(std::regex_match(v, amountForm)) << v;
            sums[a] += *Decimal::parsePlain(v);
        }
    }
    auto closing = split(lines.back(), ";");
    ASSERT_EQ(closing.size(), amounts + 2) << lines.back();
    EXPECT_EQ(closing[0], "3");
    for (std::size_t a = 0; a < amounts; ++a) EXPECT_EQ(closing[a + 1], sums[a].plain()) << "total " << a + 1;
    EXPECT_EQ(closing.back(), std::to_string(lines.size() - 2));
}

// The golden file but for the header's date and time.
void expectGoldenButTheMoment(const std::string& bytes, const std::string& goldenName) {
    std::string expected = readBytes(fixture("golden/" + goldenName));
    auto cut = [](const std::string& s) {
        auto h = s.find("\r\n");
        std::string header = s.substr(0, h);
        header = header.substr(0, header.rfind(';'));
        header = header.substr(0, header.rfind(';'));
        return std::make_pair(header, s.substr(h));
    };
    auto [gh, gb] = cut(expected);
    auto [h, b] = cut(bytes);
    EXPECT_EQ(h, gh);
    EXPECT_EQ(b, gb);
}

TEST_F(NewUser, ImportsAMonthAndWritesBothBooks) {
    importAll();

    // The fixture's books carry faults the tax administration refuses (a
    // buyer whose name holds a ';', a declaration without its number): the
    // file is written, the check of it tells them with the records behind
    // them, and the exit code says that it is not fit to hand in.
    CliRun kif = cli("ekif --company 7 --from 01.03.2012 --to 31.03.2012 --file 1");
    ASSERT_EQ(kif.code, 3) << kif.err;
    EXPECT_EQ(kif.out, (folder / "4400123456789_1203_2_01.csv").string() + "\n");
    EXPECT_EQ(kif.err,
              "Kupac nema poreski ni identifikacioni broj: 5 Redni broj KIF-a\n"
              "Znak ; u broju dokumenta ili podacima kupca dijeli polje na dva: 5 Redni broj KIF-a\n"
              "Tip fakture nije korektan: 6 Redni broj KIF-a\n"
              "Kupac nema poreski ni identifikacioni broj: 6 Redni broj KIF-a\n"
              "Znak ; u broju dokumenta ili podacima kupca dijeli polje na dva: 6 Redni broj KIF-a\n"
              "Kupac nije pronađen: 7 Redni broj KIF-a\n"
              "JCI i njen datum mora biti unešen: 7 Redni broj KIF-a\n"
              "Posao je korektno obavljen - kreiran je file\n"
              "Provjera file-a 4400123456789_1203_2_01.csv: 4 greške, 2 upozorenja.\n"
              "Greška u redu 4 (Redni broj KIF-a 5): red ima 22 polja, a mora imati 21: znak ; u broju dokumenta, "
              "nazivu ili sjedištu kupca dijeli polje na dva\n"
              "Greška u redu 6 (Redni broj KIF-a 6): red ima 22 polja, a mora imati 21: znak ; u broju dokumenta, "
              "nazivu ili sjedištu kupca dijeli polje na dva\n"
              "Greška u redu 7 (Redni broj KIF-a 7), polje 5 \"\": carinska deklaracija (tip 04) mora imati broj\n"
              "Greška u redu 7 (Redni broj KIF-a 7), polje 6 \"\": carinska deklaracija (tip 04) mora imati datum\n"
              "Upozorenje u redu 7 (Redni broj KIF-a 7), polje 9 \"\": poreski broj kupca nije naveden\n"
              "Upozorenje u redu 7 (Redni broj KIF-a 7), polje 10 \"\": identifikacioni broj kupca nije naveden\n"
              "Porezna uprava neće primiti file s greškom: ispravite knjigu ili podatke preduzeća i komitenata pa "
              "napravite file ponovo.\n");
    std::string kifBytes = readBytes(folder / "4400123456789_1203_2_01.csv");
    expectWellFormed(kifBytes, '2', 21, 10);
    expectGoldenButTheMoment(kifBytes, "kif_march.csv");

    CliRun kuf = cli("ekuf --company 7 --from 01.03.2012 --to 31.03.2012 --file 1");
    ASSERT_EQ(kuf.code, 3) << kuf.err;
    EXPECT_EQ(kuf.out, (folder / "4400123456789_1203_1_01.csv").string() + "\n");
    EXPECT_EQ(kuf.err,
              "Datum JCI mora biti unešen: 4 Redni broj KUF-a\n"
              "Dobavljač nema poreski ni identifikacioni broj: 4 Redni broj KUF-a\n"
              "Znak ; u broju dokumenta ili podacima dobavljača dijeli polje na dva: 4 Redni broj KUF-a\n"
              "Tip fakture nije korektan: 5 Redni broj KUF-a\n"
              "Dobavljač nije pronađen: 5 Redni broj KUF-a\n"
              "Posao je korektno obavljen - kreiran je file\n"
              "Provjera file-a 4400123456789_1203_1_01.csv: 1 greška, 2 upozorenja.\n"
              "Greška u redu 3 (Redni broj KUF-a 4): red ima 21 polja, a mora imati 20: znak ; u broju dokumenta, "
              "nazivu ili sjedištu dobavljača dijeli polje na dva\n"
              "Upozorenje u redu 4 (Redni broj KUF-a 5), polje 10 \"\": poreski broj dobavljača nije naveden\n"
              "Upozorenje u redu 4 (Redni broj KUF-a 5), polje 11 \"\": identifikacioni broj dobavljača nije naveden\n"
              "Porezna uprava neće primiti file s greškom: ispravite knjigu ili podatke preduzeća i komitenata pa "
              "napravite file ponovo.\n");
    std::string kufBytes = readBytes(folder / "4400123456789_1203_1_01.csv");
    expectWellFormed(kufBytes, '1', 20, 11);
    expectGoldenButTheMoment(kufBytes, "kuf_march.csv");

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
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(NewUser, FailureExitsNonZeroWithoutThePath) {
    importAll();
    fs::create_directories(folder / "4400123456789_1203_2_01.csv" / "x");
    CliRun r = cli("ekif --company 7 --from 01.03.2012 --to 31.03.2012 --file 1");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("E-KIF nije kreiran."), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Posao je korektno obavljen"), std::string::npos) << r.err;
}

} // namespace
} // namespace tolvera::test
