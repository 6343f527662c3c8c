// Whole files in and out as CSV, on real data files in a temporary directory.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/csv_format.h"
#include "dictionary/csv_transfer.h"
#include "dictionary/record_access.h"
#include "dictionary/station.h"
#include "support/scripted_sink.h"
#include "support/temp_dir.h"

namespace tolvera {
namespace {

std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(TOLVERA_FIXTURES) + "/dictionary/fixtures/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class CsvImport : public ::testing::Test {
protected:
    std::string exported(const char* label) {
        Station st(dir.path());
        std::ostringstream out;
        auto p = exportCsv(st, label, out);
        EXPECT_FALSE(p) << (p ? p->text() : "");
        return out.str();
    }
    CsvImportResult import(const char* label, const std::string& csv) {
        Station st(dir.path());
        return importCsv(st, label, csv);
    }
    static std::string problems(const CsvImportResult& r) {
        std::string s;
        for (const auto& p : r.problems) s += p.text() + "\n";
        return s;
    }
    // The header and the records of an export, one string per record.
    std::vector<std::vector<std::string>> rows(const char* label) {
        std::string text = exported(label);
        CsvReader r(text);
        std::vector<std::vector<std::string>> out;
        std::vector<std::string> f;
        while (r.next(f)) out.push_back(f);
        return out;
    }
    test::ScopedSink sink;
    test::TempDir dir;
};

// Fixtures with Bosnian letters in every text field, values holding ';',
// quotes and line breaks: export gives back the very bytes imported, also
// after a second trip into an empty directory.
TEST_F(CsvImport, FixturesTravelExactly) {
    for (const char* label : {"PPODAC", "PKOMIT", "KUFPED", "KIFPED", "OPCIJE"}) {
        SCOPED_TRACE(label);
        std::string name = label;
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string csv = readFixture(name + ".csv");
        ASSERT_FALSE(csv.empty());
        auto r = import(label, csv);
        ASSERT_TRUE(r.ok()) << problems(r);
        EXPECT_GT(r.stored, 1);
        const std::string once = exported(label);
        EXPECT_EQ(once, csv);

        test::TempDir other;
        {
            Station st(other.path());
            ASSERT_TRUE(importCsv(st, label, once).ok());
        }
        Station st(other.path());
        std::ostringstream twice;
        ASSERT_FALSE(exportCsv(st, label, twice));
        EXPECT_EQ(twice.str(), csv);
    }
    EXPECT_TRUE(sink.sink.shown.empty()) << sink.sink.shown.front().text;
}

// Every keyed file, every field at its limits: full-width texts of
// Windows-1250 letters with separators, quotes and line breaks, the largest
// amounts, both ends of LONG and BYTE, dates and no date.
TEST_F(CsvImport, EveryFieldOfEveryFileAtItsLimits) {
    const std::string letters = "ČĆĐŠŽčćđšž; \"Dž\"\r\nđ";
    auto text = [&](int capacity, int r) {
        // `capacity` characters (each letter is one Windows-1250 byte).
        std::string out;
        int n = 0;
        std::size_t i = static_cast<std::size_t>(r);
        std::vector<std::string> chars;
        for (std::size_t p = 0; p < letters.size();) {
            std::size_t len = (static_cast<unsigned char>(letters[p]) < 0x80) ? 1 : 2;
            chars.push_back(letters.substr(p, len));
            p += len;
        }
        while (n < capacity) {
            out += chars[i++ % chars.size()];
            ++n;
        }
        if (out.back() == ' ') out.back() = 'z';
        return out;
    };
    for (const Layout* l : allLayouts()) {
        if (csvRefusal(*l)) continue;
        SCOPED_TRACE(l->label);
        const auto& pk = l->keys[static_cast<std::size_t>(l->primaryKey())];
        std::vector<std::string> header;
        for (const auto& f : l->fields) header.push_back(f.name);
        std::string csv;
        appendCsvRecord(csv, header);
        for (int r = 0; r < 2; ++r) {
            std::vector<std::string> v;
            for (std::size_t i = 0; i < l->fields.size(); ++i) {
                const auto& f = l->fields[i];
                bool inKey = std::find(pk.components.begin(), pk.components.end(), static_cast<int>(i)) != pk.components.end();
                switch (f.kind) {
                case FieldKind::Long:
                    v.push_back(inKey ? std::to_string(r + 1) : r ? "2147483647" : "-2147483648");
                    break;
                case FieldKind::Byte: v.push_back(r ? "255" : "0"); break;
                case FieldKind::Date: v.push_back(r ? "29.02.2012" : ""); break;
                case FieldKind::Decimal:
                    v.push_back((r ? "" : "-") + std::string(f.capacity - 2, '9') + ".99");
                    break;
                default: v.push_back(text(r ? 1 : f.capacity, static_cast<int>(i))); break;
                }
            }
            appendCsvRecord(csv, v);
        }
        auto res = import(l->label.c_str(), csv);
        ASSERT_TRUE(res.ok()) << problems(res);
        EXPECT_EQ(res.stored, 2);
        EXPECT_EQ(exported(l->label.c_str()), csv);
    }
}

// One bad value anywhere: the line, field and value are named, and nothing
// of the file is stored, not even the good lines before it.
TEST_F(CsvImport, BadLinesStoreNothing) {
    const std::string good = "KU_PRE;KU_RED;KU_BRJ\r\n1;1;A\r\n1;2;B\r\n";
    ASSERT_TRUE(import("KUFPED", good).ok());
    const std::string before = exported("KUFPED");

    struct Case { const char* name; std::string csv; int line; std::string field, value, reason; } cases[] = {
        {"unknown field", "KU_PRE;KU_NOPE\r\n2;1\r\n", 1, "KU_NOPE", "KU_NOPE",
         "no such field in KUFPED; its fields are KU_PRE, KU_RAJ, KU_RED, KU_TPF,"},
        {"prefixed name", "KU:KU_PRE;KU_RED\r\n2;1\r\n", 1, "KU:KU_PRE", "KU:KU_PRE",
         "without the file prefix and colon (KU_PRE, not KU:KU_PRE)"},
        {"empty name", "KU_PRE;KU_RED;\r\n2;1;\r\n", 1, "", "", "empty field name in the header (column 3)"},
        {"field twice", "KU_PRE;KU_RED;KU_PRE\r\n2;1;2\r\n", 1, "KU_PRE", "KU_PRE", "twice"},
        {"number", "KU_PRE;KU_RED\r\n2;1\r\n2;x2\r\n", 3, "KU_RED", "x2", "whole number"},
        {"date", "KU_PRE;KU_RED;KU_DAD\r\n2;1;31.04.2012\r\n", 2, "KU_DAD", "31.04.2012", "date"},
        {"byte", "KU_PRE;KU_RED;KU_TPF\r\n2;1;256\r\n", 2, "KU_TPF", "256", "0 to 255"},
        {"long", "KU_PRE;KU_RED\r\n2;4294967296\r\n", 2, "KU_RED", "4294967296", "32-bit"},
        {"text too long", "KU_PRE;KU_RED;KU_BRJ\r\n2;1;ČĆĐŠŽčćđšžČĆĐŠŽčćđšžX\r\n", 2, "KU_BRJ",
         "ČĆĐŠŽčćđšžČĆĐŠŽčćđšžX", "longer"},
        {"outside Windows-1250", "KU_PRE;KU_RED;KU_BRJ\r\n2;1;Ω-1\r\n", 2, "KU_BRJ", "Ω-1", "Windows-1250"},
        {"amount over capacity", "KU_PRE;KU_RED;KU_IZP\r\n2;1;1000000000.00\r\n", 2, "KU_IZP", "1000000000.00",
         "capacity"},
        {"duplicate of a stored record", "KU_PRE;KU_RED\r\n2;1\r\n1;2\r\n", 3, "KU:KeyKUKPRED", "KU_PRE 1, KU_RED 2",
         "exists"},
        {"duplicate within the file", "KU_PRE;KU_RED\r\n3;1\r\n\r\n3;1\r\n", 4, "KU:KeyKUKPRED", "KU_PRE 3, KU_RED 1",
         "exists"},
        {"values and header disagree", "KU_PRE;KU_RED\r\n2;1;9\r\n", 2, "", "", "header names 2"},
        {"quote not closed", "KU_PRE;KU_BRJ\r\n2;\"open\r\n", 2, "", "", "not closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = import("KUFPED", c.csv);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.stored, 0);
        const auto& p = r.problems.front();
        EXPECT_EQ(p.line, c.line) << p.text();
        EXPECT_EQ(p.field, c.field) << p.text();
        EXPECT_EQ(p.value, c.value) << p.text();
        EXPECT_NE(p.reason.find(c.reason), std::string::npos) << p.text();
        EXPECT_EQ(exported("KUFPED"), before);
    }
    // Several bad lines are all listed.
    auto r = import("KUFPED", "KU_PRE;KU_RED;KU_TPF\r\n2;1;300\r\n2;x;1\r\n1;1;1\r\n");
    ASSERT_EQ(r.problems.size(), 3u) << problems(r);
    EXPECT_EQ(r.problems[0].line, 2);
    EXPECT_EQ(r.problems[1].line, 3);
    EXPECT_EQ(r.problems[2].line, 4);
    EXPECT_EQ(exported("KUFPED"), before);

    // Labels that name no file, or a file that does not travel.
    for (const char* label : {"NOSUCH", "kufped", "PDVPRV", "KIFISPOR"}) {
        SCOPED_TRACE(label);
        auto u = import(label, "X\r\n1\r\n");
        ASSERT_FALSE(u.ok());
        EXPECT_EQ(u.problems.front().line, 0);
        Station st(dir.path());
        std::ostringstream out;
        EXPECT_TRUE(exportCsv(st, label, out));
    }
}

// A file with many bad lines: the first 100 problems are named, and every
// further bad line is counted, once however many problems it holds, up to
// the last line of the file.
TEST_F(CsvImport, ProblemsBeyondTheListedAreCounted) {
    ASSERT_TRUE(import("KUFPED", "KU_PRE;KU_RED\r\n1;1\r\n").ok());
    const std::string before = exported("KUFPED");
    auto lines = [](int n, const char* line) {
        std::string s;
        for (int i = 0; i < n; ++i) s += line;
        return s;
    };
    int red = 100;
    auto good = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "2;" + std::to_string(++red) + ";1\r\n";
        return s;
    };
    const std::string oneBad = "2;x;1\r\n", twoBad = "2;x;300\r\n";
    struct Case {
        const char* name;
        std::string body;
        int lastNamedLine;
        std::int64_t more;
    } cases[] = {
        {"exactly the listed", lines(100, oneBad.c_str()), 101, 0},
        {"one over", lines(101, oneBad.c_str()), 101, 1},
        {"the line of the last listed problem holds one more", lines(99, oneBad.c_str()) + twoBad, 101, 0},
        {"lines with two problems, good lines between, a duplicate at the end",
         lines(60, twoBad.c_str()) + good(20) + lines(30, oneBad.c_str()) + "2;101;1\r\n1;1;1\r\n", 51, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = import("KUFPED", "KU_PRE;KU_RED;KU_TPF\r\n" + c.body);
        EXPECT_EQ(r.stored, 0);
        ASSERT_EQ(r.problems.size(), kCsvProblemsListed);
        EXPECT_EQ(r.problems.front().line, 2);
        EXPECT_EQ(r.problems.back().line, c.lastNamedLine);
        EXPECT_EQ(r.moreBadLines, c.more);
        EXPECT_EQ(exported("KUFPED"), before);
    }
}

// Only the primary key is unique: records alike in every other key go in.
TEST_F(CsvImport, DuplicatesOnEveryOtherKeyAccepted) {
    for (const Layout* l : allLayouts()) {
        if (csvRefusal(*l)) continue;
        SCOPED_TRACE(l->label);
        const auto& pk = l->keys[static_cast<std::size_t>(l->primaryKey())];
        const auto& last = l->fields[static_cast<std::size_t>(pk.components.back())];
        std::vector<std::string> header, a;
        for (const auto& f : l->fields) {
            header.push_back(f.name);
            a.push_back(f.kind == FieldKind::Long ? "3" : f.kind == FieldKind::Byte ? "1"
                        : f.kind == FieldKind::Date ? "01.02.2012" : f.kind == FieldKind::Decimal ? "1.50" : "Šabić");
        }
        std::string csv;
        appendCsvRecord(csv, header);
        appendCsvRecord(csv, a);
        auto b = a;
        b[static_cast<std::size_t>(pk.components.back())] = "4"; // another primary key, all else equal
        appendCsvRecord(csv, b);
        auto r = import(l->label.c_str(), csv);
        ASSERT_TRUE(r.ok()) << problems(r);
        EXPECT_EQ(r.stored, 2);

        // The same primary key again is refused with the key's name; the file keeps its two.
        std::string dup;
        appendCsvRecord(dup, header);
        appendCsvRecord(dup, a);
        auto d = import(l->label.c_str(), dup);
        ASSERT_FALSE(d.ok());
        EXPECT_EQ(d.problems.front().field, pk.written);
        EXPECT_NE(d.problems.front().value.find(last.name + " 3"), std::string::npos) << d.problems.front().text();
        EXPECT_EQ(rows(l->label.c_str()).size(), 3u);
    }
}

// The six automatically numbered files: a blank or 0 code takes one more
// than the highest in the file (1 when empty), gaps are not filled, and
// codes given take part.
TEST_F(CsvImport, AutomaticNumbering) {
    struct { const char* label; const char* code; const char* name; } files[] = {
        {"DRZAVE", "DA_DRZ", "DA_NAD"}, {"REGIJE", "REG_SRE", "REG_NAZ"}, {"OPSTIN", "NA_OPS", "NA_NOP"},
        {"RPODAC", "U2_RAJ", "U2_NRA"}, {"BANKE", "BA_SIB", "BA_NBA"},   {"BANKE1", "BA1_SIB", "BA1_NBA"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.label);
        const std::string name = f.name;
        auto r = import(f.label, name + "\r\nŽepče\r\n");
        ASSERT_TRUE(r.ok()) << problems(r);
        auto t = rows(f.label);
        ASSERT_EQ(t.size(), 2u);
        const auto* l = layoutByLabel(f.label);
        const auto code = static_cast<std::size_t>(l->fieldIndex(f.code));
        const auto nm = static_cast<std::size_t>(l->fieldIndex(f.name));
        EXPECT_EQ(t[1][code], "1");

        test::TempDir other;
        {
            Station st(other.path());
            std::string csv = std::string(f.code) + ";" + name + "\r\n1;a\r\n2;b\r\n7;c\r\n";
            ASSERT_TRUE(importCsv(st, f.label, csv).ok());
            // Blank and 0 both take the next number, also within one import.
            csv = std::string(f.code) + ";" + name + "\r\n;Čapljina\r\n0;Šamac\r\n12;Đakovo\r\n;Brčko\r\n";
            auto more = importCsv(st, f.label, csv);
            ASSERT_TRUE(more.ok()) << problems(more);
        }
        Station st(other.path());
        std::ostringstream out;
        ASSERT_FALSE(exportCsv(st, f.label, out));
        std::string text = out.str();
        CsvReader rd(text);
        std::vector<std::string> v;
        std::vector<std::pair<std::string, std::string>> got;
        rd.next(v);
        while (rd.next(v)) got.emplace_back(v[code], v[nm]);
        std::vector<std::pair<std::string, std::string>> want = {
            {"1", "a"}, {"2", "b"}, {"7", "c"}, {"8", "Čapljina"}, {"9", "Šamac"}, {"12", "Đakovo"}, {"13", "Brčko"}};
        EXPECT_EQ(got, want);
    }
    // A file whose code is not numbered keeps a blank code as 0.
    ASSERT_TRUE(import("REGURED", "REG_ADR\r\nTrg BiH 1\r\n").ok());
    EXPECT_EQ(rows("REGURED")[1][0], "0");
}

// Under every key that starts with the company code, one company's records
// lie together, whatever order they were imported in.
TEST_F(CsvImport, CompanyFirstKeysKeepACompanyTogether) {
    std::string csv = "KU_PRE;KU_RAJ;KU_RED;KU_BRJ;KU_DOB;KU_DAD;KU_DAO\r\n";
    const int companies[] = {2, 1, 3, 2, 1, 10, 2, 3, 1, 10};
    for (int i = 0; i < 10; ++i)
        csv += std::to_string(companies[i]) + ";" + std::to_string(9 - i) + ";" + std::to_string(100 - i) + ";R-" +
               std::to_string(i % 3) + ";" + std::to_string(i % 4) + ";" + std::to_string(10 + i) + ".01.2012;" +
               std::to_string(20 - i) + ".02.2012\r\n";
    ASSERT_TRUE(import("KUFPED", csv).ok());
    Station st(dir.path());
    st.KU.open();
    int companyFirst = 0;
    for (const auto& k : KUFPED::layout().keys) {
        if (KUFPED::layout().fields[static_cast<std::size_t>(k.components.front())].name != "KU_PRE") continue;
        ++companyFirst;
        SCOPED_TRACE(k.written);
        st.KU.set(KUFPED::layout().keyIndex(k.name));
        std::vector<int> seen;
        while (st.KU.next()) seen.push_back(st.KU.KU_PRE);
        ASSERT_EQ(seen.size(), 10u);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    }
    EXPECT_EQ(companyFirst, 6);
    st.KU.close();
}

} // namespace
} // namespace tolvera
