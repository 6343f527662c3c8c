// The lines of an e-book as a workbook, read back with openpyxl: every
// field of every line of the e-book file, typed, and the closing totals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "base/text.h"
#include "ebooks/ebook_check.h"
#include "ebooks/ebook_columns.h"
#include "ebooks/ebook_fixture.h"
#include "processing/review_books.h"
#include "sheets/ebook_sheet.h"
#include "sheets/sheet_reader.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;
using ebooks::FieldValue;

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

// A cell as the e-book writes its field: what the sheet shows must read the
// same as what the file holds.
std::string asEbookText(const SheetCell& c, FieldValue v) {
    if (c.type == 0) return "";
    auto padded = [&](int digits) {
        std::string s = std::to_string(std::llround(c.number));
        if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
        return s;
    };
    switch (v) {
    case FieldValue::Number: return c.type == 'n' ? padded(0) : "not a number: " + c.text;
    case FieldValue::Period: return c.type == 'n' && c.format == "0000" ? padded(4) : "not a period: " + c.text;
    case FieldValue::TwoDigits: return c.type == 'n' && c.format == "00" ? padded(2) : "not two digits: " + c.text;
    case FieldValue::Date: return c.type == 'd' && c.format == "dd.mm.yyyy" ? c.text : "not a date: " + c.text;
    case FieldValue::Amount:
        if (c.type != 'n' && c.type != 'f') return "not an amount: " + c.text;
        return Decimal::fromCents(c.cents()).plain();
    case FieldValue::Text: return c.type == 's' ? *toCp1250(c.text) : "not a text";
    }
    return "";
}

class EbookSheets : public ReviewBooks {
protected:
    TempDir home;
    fs::path folder;
    void SetUp() override {
        ReviewBooks::SetUp();
        folder = home.path() / "Tolvera";
        setenv("TOLVERA_FOLDER", folder.c_str(), 1);
        G1.W1_PRE = kCompany;
        G1.W1_DATOD = d(1, 3, 2010);
        G1.W1_DATDO = d(31, 3, 2010);
    }
    void TearDown() override {
        unsetenv("TOLVERA_FOLDER");
        ReviewBooks::TearDown();
    }
    // The e-book written beside the sheet in Windows-1250, the texts' own form.
    static EbookParams params() {
        EbookParams p;
        p.W1_BRD = 1;
        p.encoding = EbookEncoding::Windows1250;
        p.clock = [] { return EbookClock{d(18, 12, 2026), 9, 5, 7}; };
        return p;
    }
};

TEST_F(EbookSheets, HoldEveryFieldOfTheEbooksLinesAndItsTotals) {
    struct Case {
        char kind;
        EbookResult (*writer)(Station&, const EbookParams&);
    };
    for (const Case c : {Case{'2', FormiranjeEKIF}, Case{'1', FormiranjeEKUF}}) {
        SCOPED_TRACE(c.kind);
        const ebooks::EbookFormat& book = *ebooks::formatOf(c.kind);
        const auto file = dir / "ebook.xlsx";
        sheets::SheetResult r = sheets::writeEbookSheet(st, c.kind, params(), file);
        ASSERT_TRUE(r.written) << r.message;
        EbookResult written = c.writer(st, params());
        ASSERT_TRUE(written.written);
        std::string bytes = readBytes(written.file);
        auto lines = split(bytes.substr(0, bytes.size() - 2), "\r\n");
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(r.rows, static_cast<std::int64_t>(lines.size() - 2));

        const Sheet sh = readSheet(file);
        EXPECT_EQ(sh.title, book.name);
        EXPECT_EQ(sh.at("A1").text, std::string(book.name) + " " + written.file.filename().string());
        EXPECT_EQ(sh.freeze, "A6");
        // The header line on row 3 under its names on row 2.
        const auto header = split(lines.front(), ";");
        const auto headerColumns = ebooks::headerColumns();
        ASSERT_EQ(header.size(), headerColumns.size());
        for (std::size_t k = 0; k < header.size(); ++k) {
            EXPECT_EQ(sh.at(cellName(static_cast<int>(k), 2)).text, headerColumns[k].name);
            EXPECT_EQ(asEbookText(sh.at(cellName(static_cast<int>(k), 3)), headerColumns[k].value), header[k])
                << "header field " << k + 1;
        }
        // Every invoice line from row 6, field by field, under its name on row 5.
        const auto columns = ebooks::invoiceColumns(book);
        for (std::size_t k = 0; k < columns.size(); ++k)
            EXPECT_EQ(sh.at(cellName(static_cast<int>(k), 5)).text, columns[k].name);
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
            const auto fields = split(lines[i], ";");
            ASSERT_EQ(fields.size(), columns.size()) << lines[i];
            const int row = 5 + static_cast<int>(i);
            for (std::size_t k = 0; k < fields.size(); ++k)
                EXPECT_EQ(asEbookText(sh.at(cellName(static_cast<int>(k), row)), columns[k].value), fields[k])
                    << "line " << i + 1 << ", field " << k + 1;
        }
        // The closing line: its totals as sums of their columns, its count
        // under the sequence numbers.
        const auto closing = split(lines.back(), ";");
        const int row = 5 + static_cast<int>(lines.size() - 1);
        EXPECT_EQ(sh.at(cellName(0, row)).number, 3);
        EXPECT_EQ(std::to_string(std::llround(sh.at(cellName(2, row)).number)), closing.back());
        for (int a = 0; a < book.amounts; ++a) {
            const SheetCell& t = sh.at(cellName(book.firstAmount - 1 + a, row));
            EXPECT_EQ(t.type, 'f');
            EXPECT_EQ(Decimal::fromCents(t.cents()).plain(), closing[static_cast<std::size_t>(1 + a)]) << "total " << a;
        }
    }
}

TEST_F(EbookSheets, WriteNothingIntoTheEbookFolder) {
    const auto file = dir / "ekuf.xlsx";
    ASSERT_TRUE(sheets::writeEbookSheet(st, '1', params(), file).written);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(file));
}

// A ';' inside a partner's name is a ',' in the e-book's line; the sheet
// shows the name as the file has it, with the writer's warnings given as for
// the file.
class EbookSheetsOfTheFixtures : public EbookTest {};

TEST_F(EbookSheetsOfTheFixtures, ShowATextWithASemicolonAsTheFileHasIt) {
    seedKifMarch();
    select(7, "01.03.2012", "31.03.2012");
    const auto file = data.path() / "ekif.xlsx";
    sheets::SheetResult r = sheets::writeEbookSheet(*st, '2', params(1), file);
    ASSERT_TRUE(r.written) << r.message;
    EXPECT_EQ(r.rows, 7);
    const Sheet sh = readSheet(file);
    EXPECT_EQ(sh.at("G8").text, "Đurić, sin"); // line 3 of the e-KIF
    EXPECT_EQ(sh.at("H8").text, "Brčko");
    EXPECT_FALSE(sh.has("I8"));
    EXPECT_EQ(sh.at("K8").cents(), 123456789);
    auto texts = shown();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Znak ; u nazivu kupca zapisan je kao zarez (portal ne prima ; u podatku): 5 Redni broj KIF-a"),
              texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), kEbookDone), texts.end());
}

} // namespace
} // namespace tolvera::test
