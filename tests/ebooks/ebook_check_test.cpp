// The check of an e-book file: a valid e-KIF and e-KUF give no finding;
// each small broken file gives exactly its finding, however the file is cut
// into parts checked side by side.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "ebooks/ebook_check.h"
#include "support/files.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;
using namespace ebooks;

using Lines = std::vector<std::string>; // Windows-1250, without line ends

std::string cp(const char* utf8) { return *toCp1250(utf8); }

Lines kifLines() {
    return {
        cp("1;440012345678;1203;2;01;2012-04-05;10:11:12"),
        cp("2;1203;1;01;F-1;2012-03-01;Čelik d.o.o.;Žepče;420000000001;4200000000001;117.00;0.00;0.00;0.00;100.00;"
           "17.00;0.00;0.00;0.00;0.00;0.00"),
        cp("2;1203;2;04;JCI-4;2012-03-10;Šipad;Sarajevo;420000000002;4200000000002;500.00;0.00;500.00;0.00;0.00;"
           "0.00;0.00;0.00;0.00;0.00;0.00"),
        cp("2;1203;3;01;F-3;2012-03-31;Đurić;Brčko;420000000003;4200000000003;-58.50;0.00;0.00;0.00;0.00;0.00;"
           "-50.00;-8.50;-8.50;0.00;0.00"),
        cp("3;558.50;0.00;500.00;0.00;100.00;17.00;-50.00;-8.50;-8.50;0.00;0.00;3"),
    };
}

Lines kufLines() {
    return {
        cp("1;440012345678;1203;1;01;2012-04-05;10:11:12"),
        cp("2;1203;1;01;U-1;2012-02-20;2012-03-02;Čelik d.o.o.;Žepče;420000000001;4200000000001;100.00;117.00;0.00;"
           "17.00;17.00;0.00;0.00;0.00;0.00"),
        cp("2;1203;2;04;JCI-9;2012-03-05;2012-03-06;Šipad;Sarajevo;420000000002;4200000000002;1000.00;1170.00;0.00;"
           "170.00;170.00;0.00;0.00;0.00;0.00"),
        cp("3;1100.00;1287.00;0.00;187.00;187.00;0.00;0.00;0.00;0.00;2"),
    };
}

// Field k (from 1) of a line replaced.
void setField(std::string& line, int k, const std::string& value) {
    std::size_t b = 0;
    for (int i = 1; i < k; ++i) b = line.find(';', b) + 1;
    const std::size_t e = line.find(';', b);
    line.replace(b, e == std::string::npos ? std::string::npos : e - b, value);
}

std::string join(const Lines& lines, const std::string& end = "\r\n") {
    std::string s;
    for (const auto& l : lines) s += l + end;
    return s;
}

const char* const kKifName = "440012345678_1203_2_01.csv";
const char* const kKufName = "440012345678_1203_1_01.csv";

// Cut into 1, 2, 3 and 5 parts, a file gives the same report.
const unsigned kParts[] = {1, 2, 3, 5};

CheckReport checkBytes(const TempDir& dir, const std::string& name, const std::string& bytes, unsigned parts) {
    writeBytes(dir / name, bytes);
    return checkEbook(dir / name, parts);
}

TEST(EbookCheck, ValidFilesHaveNoFinding) {
    TempDir dir;
    for (unsigned parts : kParts) {
        SCOPED_TRACE(parts);
        CheckReport kif = checkBytes(dir, kKifName, join(kifLines()), parts);
        ASSERT_TRUE(kif.read) << kif.readError;
        EXPECT_TRUE(kif.findings.empty()) << describe(kif.findings.front());
        ASSERT_NE(kif.book, nullptr);
        EXPECT_EQ(kif.book->kind, '2');
        EXPECT_EQ(kif.lines, 5);
        EXPECT_EQ(kif.invoiceLines, 3);

        CheckReport kuf = checkBytes(dir, kKufName, join(kufLines()), parts);
        ASSERT_TRUE(kuf.read) << kuf.readError;
        EXPECT_TRUE(kuf.findings.empty()) << describe(kuf.findings.front());
        ASSERT_NE(kuf.book, nullptr);
        EXPECT_EQ(kuf.book->kind, '1');
    }
}

struct Broken {
    const char* what;
    bool kuf;
    std::function<std::string(Lines&)> spoil; // returns the file's bytes
    Rule rule;
    std::int64_t line;
    int field;
    std::string value; // UTF-8
    std::string expected = {};
    const char* name = nullptr; // another file name
};

TEST(EbookCheck, EachBrokenFileGivesExactlyItsFinding) {
    const std::string utf8Celik = "Čelik"; // this source is UTF-8
    const Broken cases[] = {
        {"a total off by 0.01", false, [](Lines& l) { setField(l[4], 2, "558.51"); return join(l); }, Rule::Total, 5, 2,
         "558.51", "558.50"},
        {"the closing line missing", false, [](Lines& l) { l.pop_back(); return join(l); }, Rule::LastNotClosing, 4, 1,
         "2"},
        {"the header missing", false, [](Lines& l) { l.erase(l.begin()); return join(l); }, Rule::FirstNotHeader, 1, 1,
         "2"},
        {"a gap in the sequence", false, [](Lines& l) { setField(l[3], 3, "4"); return join(l); }, Rule::Sequence, 4, 3,
         "4", "3"},
        {"a sequence number repeated", true, [](Lines& l) { setField(l[2], 3, "1"); return join(l); }, Rule::Sequence,
         3, 3, "1", "2"},
        {"a line of another period", false, [](Lines& l) { setField(l[2], 2, "1202"); return join(l); },
         Rule::LinePeriod, 3, 2, "1202", "1203"},
        {"an identification number of 12 digits", false,
         [](Lines& l) { setField(l[1], 10, "420000000001"); return join(l); }, Rule::PartnerId, 2, 10, "420000000001"},
        {"a tax number of 13 digits", true, [](Lines& l) { setField(l[1], 10, "4200000000001"); return join(l); },
         Rule::PartnerTax, 2, 10, "4200000000001"},
        {"a partner without tax number", false, [](Lines& l) { setField(l[1], 9, ""); return join(l); },
         Rule::PartnerTaxMissing, 2, 9, ""},
        {"a customs document without number", false, [](Lines& l) { setField(l[2], 5, ""); return join(l); },
         Rule::CustomsNumber, 3, 5, ""},
        {"a customs document without date", true, [](Lines& l) { setField(l[2], 6, ""); return join(l); },
         Rule::CustomsDate, 3, 6, ""},
        {"an invoice without date of receipt", true, [](Lines& l) { setField(l[1], 7, ""); return join(l); },
         Rule::ReceiptDateMissing, 2, 7, ""},
        {"a day that does not exist", false, [](Lines& l) { setField(l[1], 6, "2012-02-30"); return join(l); },
         Rule::DateForm, 2, 6, "2012-02-30"},
        {"an invoice type of 06", false, [](Lines& l) { setField(l[1], 4, "06"); return join(l); }, Rule::InvoiceType, 2,
         4, "06"},
        {"an amount with a decimal comma", false, [](Lines& l) { setField(l[1], 11, "117,00"); return join(l); },
         Rule::AmountForm, 2, 11, "117,00"},
        {"a count that does not agree", false, [](Lines& l) { setField(l[4], 13, "4"); return join(l); }, Rule::Count,
         5, 13, "4", "3"},
        {"a company tax number of 11 digits", false, [](Lines& l) { setField(l[0], 2, "44001234567"); return join(l); },
         Rule::TaxNumber, 1, 2, "44001234567"},
        {"a header period that is no month", true, [](Lines& l) {
             setField(l[0], 3, "1213");
             for (std::size_t i = 1; i + 1 < l.size(); ++i) setField(l[i], 2, "1213");
             return join(l);
         }, Rule::Period, 1, 3, "1213", "", "440012345678_1213_1_01.csv"},
        {"a period the name does not have", false, [](Lines& l) { return join(l); }, Rule::PeriodVsName, 1, 3, "1203",
         "1204", "440012345678_1204_2_01.csv"},
        {"a book kind the name does not have", false, [](Lines& l) { return join(l); }, Rule::BookKindVsName, 1, 4, "2",
         "1", "440012345678_1203_1_01.csv"},
        {"a file number the name does not have", true, [](Lines& l) { return join(l); }, Rule::FileNumberVsName, 1, 5,
         "01", "02", "440012345678_1203_1_02.csv"},
        {"a name of another form", true, [](Lines& l) { return join(l); }, Rule::FileName, 0, 0, "kuf mart.csv", "",
         "kuf mart.csv"},
        {"LF line ends", false, [](Lines& l) { return join(l, "\n"); }, Rule::LfOnly, 1, 0, "", "5"},
        {"a CR inside a line", false, [](Lines& l) { setField(l[1], 5, "F\r1"); return join(l); }, Rule::LoneCr, 2, 0, "", "1"},
        {"no line end after the last line", true, [](Lines& l) {
             std::string s = join(l);
             return s.substr(0, s.size() - 2);
         }, Rule::NoFinalLineEnd, 4, 0, ""},
        {"an empty line", false, [](Lines& l) { l.insert(l.begin() + 2, ""); return join(l); }, Rule::EmptyLine, 3, 0,
         ""},
        {"a UTF-8 letter", false,
         [&](Lines& l) {
             l[1].replace(l[1].find(cp("Čelik")), 5, utf8Celik);
             return join(l);
         },
         Rule::Utf8Text, 2, 7, toUtf8(utf8Celik + " d.o.o.")},
        {"a byte Windows-1250 does not have", true,
         [](Lines& l) {
             setField(l[1], 9, "Ze\x81pce");
             return join(l);
         },
         Rule::NotCp1250, 2, 9, "Ze?pce"},
        {"a UTF-8 mark before the header", false, [](Lines& l) { return "\xEF\xBB\xBF" + join(l); }, Rule::Utf8Bom, 1, 1,
         toUtf8("\xEF\xBB\xBF")},
        {"a ';' inside a name", false, [](Lines& l) { setField(l[3], 7, cp("Đurić; sin")); return join(l); },
         Rule::ExtraFields, 4, 0, "22", "21"},
        {"an invoice line short of a field", true, [](Lines& l) {
             l[1] = l[1].substr(0, l[1].rfind(';'));
             return join(l);
         }, Rule::FieldCount, 2, 0, "19", "20"},
        {"a second header", true, [](Lines& l) { l.insert(l.end() - 1, l.front()); return join(l); },
         Rule::HeaderNotFirst, 4, 1, "1"},
        {"a line of no kind", false, [](Lines& l) { l.insert(l.begin() + 1, "4;x"); return join(l); }, Rule::LineKind, 2,
         1, "4"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        for (unsigned parts : kParts) {
            SCOPED_TRACE(std::string(c.what) + ", parts " + std::to_string(parts));
            Lines lines = c.kuf ? kufLines() : kifLines();
            const std::string name = c.name ? c.name : c.kuf ? kKufName : kKifName;
            CheckReport r = checkBytes(dir, name, c.spoil(lines), parts);
            fs::remove(dir / name);
            ASSERT_TRUE(r.read) << r.readError;
            ASSERT_EQ(r.findings.size(), 1u);
            const Finding& f = r.findings[0];
            EXPECT_EQ(describe(f), describe(Finding{f.severity, c.rule, c.line, c.field, c.value, c.expected, f.book}));
            EXPECT_EQ(f.rule, c.rule);
            EXPECT_EQ(f.line, c.line);
            EXPECT_EQ(f.field, c.field);
            EXPECT_EQ(f.value, c.value);
            EXPECT_EQ(f.expected, c.expected);
            EXPECT_EQ(r.errors + r.warnings, 1);
        }
    }
}

// Errors come before warnings; each kind in order of line and field.
TEST(EbookCheck, ErrorsComeFirstInOrderOfLineAndField) {
    Lines l = kifLines();
    setField(l[3], 9, "");          // warning, line 4
    setField(l[1], 10, "42");       // error, line 2 field 10
    setField(l[1], 6, "2012-13-01"); // error, line 2 field 6
    setField(l[2], 9, "");          // warning, line 3
    setField(l[4], 2, "0.00");      // error, line 5
    TempDir dir;
    for (unsigned parts : kParts) {
        SCOPED_TRACE(parts);
        CheckReport r = checkBytes(dir, kKifName, join(l), parts);
        std::vector<std::pair<std::int64_t, int>> order;
        for (const auto& f : r.findings) order.emplace_back(f.line, f.field);
        EXPECT_EQ(order, (std::vector<std::pair<std::int64_t, int>>{{2, 6}, {2, 10}, {5, 2}, {3, 9}, {4, 9}}));
        EXPECT_EQ(r.errors, 3);
        EXPECT_EQ(r.warnings, 2);
    }
}

TEST(EbookCheck, FindingsAreToldInBosnian) {
    struct Case {
        Finding f;
        std::string record;
        const char* text;
    };
    const Case cases[] = {
        {{Severity::Error, Rule::PartnerId, 4, 10, "123456789012", "", '2'}, "",
         "Greška u redu 4, polje 10 \"123456789012\": identifikacioni broj kupca mora imati 13 cifara"},
        {{Severity::Warning, Rule::PartnerTaxMissing, 3, 10, "", "", '1'}, "Redni broj KUF-a 7",
         "Upozorenje u redu 3 (Redni broj KUF-a 7), polje 10 \"\": poreski broj dobavljača nije naveden"},
        {{Severity::Error, Rule::Total, 9, 2, "558.51", "558.50", '2'}, "",
         "Greška u redu 9, polje 2 \"558.51\": zbir mora biti 558.50, koliko daju redovi faktura u ovoj koloni"},
        {{Severity::Error, Rule::LfOnly, 1, 0, "", "12", '2'}, "",
         "Greška u redu 1: red završava znakom LF bez CR, a redovi završavaju sa CR LF (takvih redova: 12)"},
        {{Severity::Error, Rule::EmptyFile, 0, 0, "", "", 0}, "", "Greška u file-u: file nema nijednog reda"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(c.f, c.record), c.text);
    EXPECT_EQ(errorCount(1), "1 greška");
    EXPECT_EQ(errorCount(3), "3 greške");
    EXPECT_EQ(errorCount(12), "12 grešaka");
    EXPECT_EQ(errorCount(22), "22 greške");
    EXPECT_EQ(warningCount(1), "1 upozorenje");
    EXPECT_EQ(warningCount(5), "5 upozorenja");
}

TEST(EbookCheck, AFileThatCannotBeReadIsSaidSo) {
    TempDir dir;
    CheckReport missing = checkEbook(dir / kKifName);
    EXPECT_FALSE(missing.read);
    EXPECT_NE(missing.readError.find(kKifName), std::string::npos) << missing.readError;
    fs::create_directories(dir / "folder.csv");
    CheckReport folder = checkEbook(dir / "folder.csv");
    EXPECT_FALSE(folder.read);
    EXPECT_NE(folder.readError.find("folder.csv"), std::string::npos) << folder.readError;

    CheckReport empty = checkBytes(dir, kKifName, "", 1);
    ASSERT_TRUE(empty.read);
    ASSERT_EQ(empty.findings.size(), 1u);
    EXPECT_EQ(empty.findings[0].rule, Rule::EmptyFile);
}

// A month of an office's size: the lines run through many blocks and parts;
// the faults sit on both sides of where the parts meet.
TEST(EbookCheck, ALargeFileGivesTheSameReportInOneOrManyParts) {
    Lines l = {cp("1;440012345678;1203;1;01;2012-04-05;10:11:12")};
    const int n = 30000;
    std::int64_t total = 0;
    for (int i = 1; i <= n; ++i) {
        const int seq = i < 20000 ? i : i + 1; // a gap at line 20001
        std::string line = "2;1203;" + std::to_string(seq) + ";01;U-" + std::to_string(i) + ";2012-03-0" +
                           std::to_string(1 + i % 9) + ";2012-03-10;" + cp("Dobavljač ") + std::to_string(i % 97) +
                           ";Tuzla;420000000001;4200000000001;" + std::to_string(i) + ".25;0.00;0.00;0.00;0.00;0.00;"
                           "0.00;0.00;0.00";
        if (i % 7001 == 0) setField(line, 11, "42"); // identification numbers of 2 digits
        l.push_back(line);
        total += i * 100 + 25;
    }
    const std::string cents = std::to_string(100 + total % 100).substr(1);
    l.push_back("3;" + std::to_string(total / 100) + "." + cents +
                ";0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;" + std::to_string(n));
    TempDir dir;
    CheckReport one = checkBytes(dir, kKufName, join(l), 1);
    ASSERT_TRUE(one.read);
    std::vector<std::string> expected = {
        "Greška u redu 7002, polje 11 \"42\": identifikacioni broj dobavljača mora imati 13 cifara",
        "Greška u redu 14003, polje 11 \"42\": identifikacioni broj dobavljača mora imati 13 cifara",
        "Greška u redu 20001, polje 3 \"20001\": redni broj mora biti 20000: redni brojevi idu 1, 2, 3 … bez praznine "
        "i ponavljanja",
        "Greška u redu 21004, polje 11 \"42\": identifikacioni broj dobavljača mora imati 13 cifara",
        "Greška u redu 28005, polje 11 \"42\": identifikacioni broj dobavljača mora imati 13 cifara",
    };
    std::vector<std::string> told;
    for (const auto& f : one.findings) told.push_back(describe(f));
    EXPECT_EQ(told, expected);
    for (unsigned parts : {0u, 2u, 7u, 16u}) {
        SCOPED_TRACE(parts);
        CheckReport r = checkEbook(dir / kKufName, parts);
        std::vector<std::string> again;
        for (const auto& f : r.findings) again.push_back(describe(f));
        EXPECT_EQ(again, expected);
        EXPECT_EQ(r.lines, n + 2);
        EXPECT_EQ(r.invoiceLines, n);
    }
}

class CheckCommand : public ::testing::Test {
protected:
    TempDir dir;
    CliRun check(const std::string& name, const std::string& bytes) {
        writeBytes(dir / name, bytes);
        return runCli(dir.path(), "check '" + name + "'");
    }
};

TEST_F(CheckCommand, PrintsEveryFindingAndTellsByItsExitCode) {
    CliRun ok = check(kKifName, join(kifLines()));
    EXPECT_EQ(ok.code, 0);
    EXPECT_EQ(ok.out, "");
    EXPECT_EQ(ok.err, "e-KIF, 5 redova, 3 reda faktura: 0 grešaka, 0 upozorenja\n");

    Lines l = kufLines();
    setField(l[1], 11, "42");
    setField(l[2], 10, "");
    setField(l[3], 3, "1287.01");
    CliRun bad = check(kKufName, join(l));
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.out,
              "Greška u redu 2, polje 11 \"42\": identifikacioni broj dobavljača mora imati 13 cifara\n"
              "Greška u redu 4, polje 3 \"1287.01\": zbir mora biti 1287.00, koliko daju redovi faktura u ovoj koloni\n"
              "Upozorenje u redu 3, polje 10 \"\": poreski broj dobavljača nije naveden\n");
    EXPECT_EQ(bad.err, "e-KUF, 4 reda, 2 reda faktura: 2 greške, 1 upozorenje\n");

    // Warnings alone leave the exit code 0.
    Lines w = kifLines();
    setField(w[1], 9, "");
    CliRun warned = check(kKifName, join(w));
    EXPECT_EQ(warned.code, 0);
    EXPECT_EQ(warned.out, "Upozorenje u redu 2, polje 9 \"\": poreski broj kupca nije naveden\n");
}

// A file that cannot be read fails the check (1); bad arguments are 2, as
// in every command.
TEST_F(CheckCommand, AFileThatCannotBeReadFailsAndBadArgumentsAre2) {
    struct Case {
        const char* args;
        int code;
        const char* says;
    };
    fs::create_directories(dir / "mapa.csv");
    const Case cases[] = {
        {"check nema.csv", 1, "nema.csv se ne može"},
        {"check mapa.csv", 1, "mapa.csv je folder"},
        {"check", 2, "no file named"},
        {"check a.csv b.csv", 2, "one file, and nothing else"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CliRun r = runCli(dir.path(), c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace tolvera::test
