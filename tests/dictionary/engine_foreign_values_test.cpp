// Values that another program wrote into a data file: every value read is
// checked against its field's type and capacity. One that does not fit is a
// read error naming the file, the record and the field; it is never cut or
// wrapped, and a walk never goes round in circles on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_support.h"
#include "support/outside_db.h"

namespace tolvera::test {
namespace {

constexpr int kRecords = 10;
constexpr int kForeign = 5; // KU_RED of the record another program changes

// A book of kRecords records of company 1, in its own folder.
struct Book {
    TempDir dir;
    Book() {
        TestStation st{dir.path()};
        st.KU.open();
        Transaction t(st.KU);
        for (int red = 1; red <= kRecords; ++red) {
            fillKu(st.KU, 1, red, "R");
            EXPECT_TRUE(st.KU.insert());
        }
        EXPECT_TRUE(t.commit());
    }
    // Sets a column of the record kForeign from outside, as SQL text.
    void foreign(const std::string& field, const std::string& value) const {
        ASSERT_EQ(changeFromOutside(dir.path(), "KUFPED", "\"" + field + "\" = " + value, "\"KU_RED\" = " + std::to_string(kForeign)), "");
    }
};

// KU_RED of every record a walk hands out, in either direction; stops at
// 4 * kRecords, which only a walk in circles reaches.
std::vector<int> walk(File<KUFPED>& f, int dir) {
    std::vector<int> v;
    f.set(KUFPED::KeyKUKPRED);
    while (v.size() < 4 * kRecords && (dir > 0 ? f.next() : f.previous())) v.push_back(f.KU_RED);
    return v;
}

TEST(EngineForeignValues, AValueThatDoesNotFitItsFieldEndsTheWalkWithAMessage) {
    ScopedSink s;
    // A value of a type the server's columns don't hold (a text or a real
    // number in a whole-number column, a blob) has a value there that does
    // not fit its field either.
    struct Case {
        const char* field;
        std::string value;
        std::string onServer = ""; // "": the same
        const char* reason = "";   // in the message, where it tells one misfit from another
    };
    const Case cases[] = {
        {"KU_RED", "2147483648"},        // LONG beyond 32 bits, in the key
        {"KU_RED", "-2147483649"},
        {"KU_RED", "1.5", "4294967297"}, // a real number in a key; a LONG that would read as 1
        {"KU_RED", "'abc'", "9223372036854775807"}, // a text
        {"KU_RED", "x'0102'", "-9223372036854775808"}, // a blob
        {"KU_DOB", "4294967297"},        // LONG outside the key: would read as 1
        {"KU_TPF", "300"},               // BYTE: would read as 44
        {"KU_TPF", "-1"},
        {"KU_DAD", "-3"},                // no day before day 1
        {"KU_DAD", "3652060"},           // the day after 31.12.9999
        {"KU_INP", "10000000000000"},    // DECIMAL(7) holds 13 digits
        {"KU_IZP", "-100000000000"},     // DECIMAL(6) holds 11
        {"KU_INP", "2.5", "-10000000000000"},
        {"KU_BRJ", "'" + std::string(21, 'x') + "'", "", "is longer than its 20 characters"}, // STRING(20)
        // the same with Bosnian letters, two bytes each in UTF-8
        {"KU_BRJ", "'Čćžšđ" + std::string(16, 'x') + "'", "", "is longer than its 20 characters"},
        {"KU_BRJ", "'日本'"},            // no such characters in Windows-1250
        {"KU_BRJ", "x'41'", "'Ā'"},      // a blob; a letter of Latin Extended-A that Windows-1250 lacks
        {"KU_BRJ", "'A' || char(0) || 'B'", "'A' || chr(256) || 'B'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        Book book;
        book.foreign(c.field, onServer(book.dir.path()) && !c.onServer.empty() ? c.onServer : c.value);
        TestStation st{book.dir.path()};
        st.KU.open();
        for (int direction : {+1, -1}) {
            s.sink.clear();
            std::vector<int> read = walk(st.KU, direction);
            EXPECT_TRUE(st.KU.readFailed());
            EXPECT_LT(read.size(), static_cast<std::size_t>(kRecords));
            ASSERT_EQ(s.sink.titles(), std::vector<std::string>{"Record Retrieval Error"});
            const std::string text = s.sink.texts()[0];
            EXPECT_NE(text.find("from the KUFPED file"), std::string::npos) << text;
            EXPECT_NE(text.find("record " + std::to_string(kForeign) + " (KU_PRE 1, KU_RED "), std::string::npos) << text;
            EXPECT_NE(text.find(std::string("KU:") + c.field + " "), std::string::npos) << text;
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        }
        // Asked for by its key, the record is not found: a read error, and
        // the buffer keeps what was asked for.
        if (std::string(c.field) != "KU_RED") {
            s.sink.clear();
            fillKu(st.KU, 1, kForeign, "asked");
            EXPECT_FALSE(st.KU.fetch(KUFPED::KeyKUKPRED));
            EXPECT_TRUE(st.KU.readFailed());
            EXPECT_EQ(s.sink.titles(), std::vector<std::string>{"Record Retrieval Error"});
            EXPECT_EQ(st.KU.KU_BRJ, "asked");
        }
    }
}

TEST(EngineForeignValues, ValuesAtTheEdgeOfTheirFieldReadAsWritten) {
    ScopedSink s;
    Book book;
    const int lastDay = Date::fromYmd(9999, 12, 31)->dayNumber();
    book.foreign("KU_TPF", "255");
    book.foreign("KU_DOB", "-2147483648");
    book.foreign("KU_DAD", std::to_string(lastDay));
    book.foreign("KU_INP", "-9999999999999");
    book.foreign("KU_IZP", "99999999999");
    book.foreign("KU_BRJ", "'" + std::string(20, 'x') + "     '"); // trailing blanks don't count
    book.foreign("KU_JCI", "'Čćžšđ ĐŽ" + std::string(12, 'x') + "'"); // 20 letters, 28 bytes in SQLite
    TestStation st{book.dir.path()};
    st.KU.open();
    fillKu(st.KU, 1, kForeign);
    ASSERT_TRUE(st.KU.fetch(KUFPED::KeyKUKPRED));
    EXPECT_FALSE(st.KU.readFailed());
    EXPECT_EQ(st.KU.KU_TPF, 255);
    EXPECT_EQ(st.KU.KU_DOB, INT32_MIN);
    EXPECT_EQ(st.KU.KU_DAD.dayNumber(), lastDay);
    EXPECT_EQ(st.KU.KU_INP.cents(), -9999999999999);
    EXPECT_EQ(st.KU.KU_IZP.cents(), 99999999999);
    EXPECT_EQ(st.KU.KU_BRJ, std::string(20, 'x'));
    EXPECT_EQ(st.KU.KU_JCI, *toCp1250("Čćžšđ ĐŽ" + std::string(12, 'x')));
    EXPECT_EQ(walk(st.KU, +1).size(), static_cast<std::size_t>(kRecords));
    EXPECT_TRUE(s.sink.shown.empty());
}

} // namespace
} // namespace tolvera::test
