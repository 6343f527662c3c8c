// The CSV form: ';' between fields, RFC 4180 quoting, line numbers of
// records that span lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "dictionary/csv_format.h"

namespace tolvera {
namespace {

using Rows = std::vector<std::vector<std::string>>;

struct ReadCase {
    const char* name;
    std::string text;
    Rows rows;
    std::vector<int> lines;
};

TEST(CsvReader, RecordsFieldsAndLines) {
    const ReadCase cases[] = {
        {"plain LF", "a;b\n1;2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"CR LF, no final line end", "a;b\r\n1;2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"empty values", ";\r\nx;\r\n;y\r\n", {{"", ""}, {"x", ""}, {"", "y"}}, {1, 2, 3}},
        {"blank lines are skipped but counted", "a\r\n\r\n\nb\r\n\r\n", {{"a"}, {"b"}}, {1, 4}},
        {"byte-order mark", "\xEF\xBB\xBFKU_PRE;KU_RED\r\n", {{"KU_PRE", "KU_RED"}}, {1}},
        {"quoted separator and quotes", "\"a;b\";\"say \"\"hi\"\"\";\"\"\r\n", {{"a;b", "say \"hi\"", ""}}, {1}},
        {"line breaks kept inside quotes", "h\r\n\"one\r\ntwo\nthree\"\r\nnext\r\n",
         {{"h"}, {"one\r\ntwo\nthree"}, {"next"}}, {1, 2, 5}},
        {"spaces and quotes inside unquoted text are kept", " a b ;x\"y\n", {{" a b ", "x\"y"}}, {1}},
        {"UTF-8 passes through", "Čćđšž;ŽUTO\n", {{"Čćđšž", "ŽUTO"}}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvReader r(c.text);
        Rows rows;
        std::vector<int> lines;
        std::vector<std::string> f;
        while (r.next(f)) {
            EXPECT_EQ(r.error(), "");
            rows.push_back(f);
            lines.push_back(r.line());
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(CsvReader, MalformedRecordsAreReportedOnTheirLine) {
    // Text after a closing quote: that record is in error, the next is read.
    CsvReader r("a;b\r\n\"x\"y;2\r\n3;4\r\n");
    std::vector<std::string> f;
    ASSERT_TRUE(r.next(f));
    ASSERT_TRUE(r.next(f));
    EXPECT_EQ(r.line(), 2);
    EXPECT_NE(r.error(), "");
    ASSERT_TRUE(r.next(f));
    EXPECT_EQ(r.error(), "");
    EXPECT_EQ(f, (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(r.line(), 3);
    EXPECT_FALSE(r.next(f));

    // A quote never closed swallows the rest, and says so at its start.
    CsvReader u("a\r\n\"open\r\nmore\r\n");
    ASSERT_TRUE(u.next(f));
    ASSERT_TRUE(u.next(f));
    EXPECT_EQ(u.line(), 2);
    EXPECT_NE(u.error(), "");
    EXPECT_FALSE(u.next(f));
}

// Read from a stream a few bytes at a time, every record (line ends,
// quotes, line breaks inside quotes, blank lines, the byte-order mark, the
// errors) falls across the ends of the blocks somewhere, and must come out
// as read from the whole text.
TEST(CsvReader, AStreamReadInBlocksGivesWhatTheWholeTextGives) {
    const std::string texts[] = {
        "\xEF\xBB\xBF" "a;b\r\n1;2\r\n",
        "h\r\n\"one\r\ntwo\nthree\"\r\nnext\r\n\r\n\n\"say \"\"hi\"\"\";\"\";x\rlast",
        "a;b\r\n\"x\"y;2\r\n3;4\r\n\"q\"\r\n\"a;b\";\"\"\"\"\n",
        "a\r\n\"open\r\nmore\r\n",
        "\r\n\r\r\n;\r\nx;\r\n;y",
        "Čćđšž;\"Ž\r\nU\";TO\n",
    };
    auto readAll = [](CsvReader& r) {
        std::vector<std::string> out, f;
        while (r.next(f)) {
            std::string rec = std::to_string(r.line()) + ":" + r.error() + ":";
            for (const auto& v : f) rec += "[" + v + "]";
            out.push_back(rec);
        }
        return out;
    };
    for (const std::string& t : texts) {
        CsvReader whole(t);
        const auto want = readAll(whole);
        for (std::size_t block : {1, 2, 3, 5, 7, 64}) {
            SCOPED_TRACE(t + ", blocks of " + std::to_string(block));
            std::istringstream in(t);
            CsvReader r(in, block);
            EXPECT_EQ(readAll(r), want);
            EXPECT_FALSE(r.readFailed());
        }
    }
}

TEST(CsvWriter, QuotesOnlyWhereNeededAndReadsBack) {
    struct { std::string value, written; } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {" lead and inner blanks", " lead and inner blanks"},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"one\r\ntwo", "\"one\r\ntwo\""},
        {"lone\rCR", "\"lone\rCR\""},
        {"Šećer; \"Đ\"\nŽ", "\"Šećer; \"\"Đ\"\"\nŽ\""},
    };
    std::vector<std::string> all;
    for (const auto& c : cases) {
        std::string out;
        appendCsvValue(out, c.value);
        EXPECT_EQ(out, c.written) << c.value;
        all.push_back(c.value);
    }
    std::string rec;
    appendCsvRecord(rec, all);
    appendCsvRecord(rec, all);
    EXPECT_EQ(rec.substr(rec.size() - 2), "\r\n");
    CsvReader r(rec);
    std::vector<std::string> f;
    ASSERT_TRUE(r.next(f));
    EXPECT_EQ(f, all);
    ASSERT_TRUE(r.next(f));
    EXPECT_EQ(f, all);
    EXPECT_EQ(r.line(), 5); // the first record spans four lines
    EXPECT_FALSE(r.next(f));
}

} // namespace
} // namespace tolvera
