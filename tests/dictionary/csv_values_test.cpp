// One CSV value into a field and back: what is accepted, what is refused and
// why, and that refusing leaves the record as it was.
#include <gtest/gtest.h>

#include <string>

#include "dictionary/csv_values.h"
#include "dictionary/records.h"

namespace tolvera {
namespace {

// Drives parseCsvValue and formatCsvValue through a table of cases, one field of a raw record
// buffer at a time. Each row picks a layout and a field name, which this lookup turns into the
// descriptor that both calls need. The field is given a known value first, so that an accepted
// input can be seen to replace it and a refused one to leave it alone. The other tests check how a
// CsvProblem reads as text and which layouts csvRefusal turns away. The index found here is used
// unchecked, so a name in the table must be a field of its layout.
const FieldDesc& field(const Layout& l, const char* name) {
    return l.fields[static_cast<std::size_t>(l.fieldIndex(name))];
}

// An accepted row fills out and leaves reason empty, a refused row the reverse. The layout is held
// by reference and must outlive the table.
struct ValueCase {
    const Layout& layout;
    const char* field;
    std::string in;
    bool ok;
    std::string out;    // export form when ok
    std::string reason; // a word the refusal must contain
};

TEST(CsvValues, ParseFormatAndRefuse) {
    const Layout& ku = KUFPED::layout();
    const Layout& kom = KOMITS::layout();
    const Layout& ppo = PPODAC::layout();
    const Layout& opc = OPCIJE::layout();
    // Limits are tested from both sides. DECIMAL(7) has 13 digits, two of them after the point, so
    // 99999999999.99 fits and 100000000000.00, with 12 before the point, does not.
    const ValueCase cases[] = {
        // LONG
        {ku, "KU_PRE", "5", true, "5", ""},
        {ku, "KU_PRE", " 42 ", true, "42", ""},
        {ku, "KU_PRE", "", true, "0", ""},
        {ku, "KU_PRE", "-2147483648", true, "-2147483648", ""},
        {ku, "KU_PRE", "2147483647", true, "2147483647", ""},
        {ku, "KU_PRE", "2147483648", false, "", "32-bit"},
        {ku, "KU_PRE", "-2147483649", false, "", "32-bit"},
        {ku, "KU_PRE", "99999999999999999999999", false, "", "32-bit"},
        {ku, "KU_PRE", "12a", false, "", "whole number"},
        {ku, "KU_PRE", "1.5", false, "", "whole number"},
        {ku, "KU_PRE", "1 000", false, "", "whole number"},
        {ku, "KU_PRE", "+7", true, "7", ""},
        {ku, "KU_PRE", "+-7", false, "", "whole number"},
        {ku, "KU_PRE", "--7", false, "", "whole number"},
        // BYTE
        {ku, "KU_TPF", "255", true, "255", ""},
        {ku, "KU_TPF", "0", true, "0", ""},
        {ku, "KU_TPF", "256", false, "", "0 to 255"},
        {ku, "KU_TPF", "-1", false, "", "0 to 255"},
        // date
        {ku, "KU_DAD", "29.02.2012", true, "29.02.2012", ""},
        {ku, "KU_DAD", "1.3.2012", true, "01.03.2012", ""},
        {ku, "KU_DAD", "", true, "", ""},
        {ku, "KU_DAD", "30.02.2012", false, "", "date"},
        {ku, "KU_DAD", "2012-03-01", false, "", "date"},
        {ku, "KU_DAD", "ponedjeljak", false, "", "date"},
        // DECIMAL(7): 13 digits, DECIMAL(6): 11, DECIMAL(3): 5
        {ku, "KU_INP", "1234.5", true, "1234.50", ""},
        {ku, "KU_INP", "-0.01", true, "-0.01", ""},
        {ku, "KU_INP", "", true, "0.00", ""},
        {ku, "KU_INP", "99999999999.99", true, "99999999999.99", ""},
        {ku, "KU_INP", "100000000000.00", false, "", "capacity"},
        {ku, "KU_IZP", "-999999999.99", true, "-999999999.99", ""},
        {ku, "KU_IZP", "1000000000", false, "", "capacity"},
        {kom, "KOM_STP", "999.99", true, "999.99", ""},
        {kom, "KOM_STP", "1000", false, "", "capacity"},
        {ku, "KU_INP", "1,234.56", false, "", "amount"},
        {ku, "KU_INP", "12,50", false, "", "amount"},
        {ku, "KU_INP", "1.234", false, "", "amount"},
        {ku, "KU_INP", "abc", false, "", "amount"},
        // STRING(20) and CSTRING(60) (59 characters)
        {ku, "KU_BRJ", "Račun Č-ĆĐŠŽ/šđž", true, "Račun Č-ĆĐŠŽ/šđž", ""},
        {ku, "KU_BRJ", "  lijevo  ", true, "  lijevo", ""},
        {ku, "KU_BRJ", std::string(20, 'x'), true, std::string(20, 'x'), ""},
        {ku, "KU_BRJ", "ČĆĐŠŽčćđšžČĆĐŠŽčćđšž", true, "ČĆĐŠŽčćđšžČĆĐŠŽčćđšž", ""}, // 20 letters, 40 UTF-8 bytes
        {ku, "KU_BRJ", std::string(20, 'x') + "   ", true, std::string(20, 'x'), ""},
        {ku, "KU_BRJ", std::string(21, 'x'), false, "", "longer"},
        {ku, "KU_BRJ", "ČĆĐŠŽčćđšžČĆĐŠŽčćđšžž", false, "", "longer"},
        {ku, "KU_BRJ", "Ωmega", false, "", "Windows-1250"},
        {ku, "KU_BRJ", "emoji \xF0\x9F\x98\x80", false, "", "Windows-1250"},
        {ku, "KU_BRJ", "bad \xC3", false, "", "UTF-8"},
        {ku, "KU_BRJ", std::string("nul\0x", 5), false, "", "zero"},
        {opc, "OP_OSE", std::string(59, 'm'), true, std::string(59, 'm'), ""},
        {opc, "OP_OSE", std::string(60, 'm'), false, "", "longer"},
        {ppo, "U1_ORG", "Uprava; Sarajevo\r\nPoslovnica \"Žepče\"", true, "Uprava; Sarajevo\r\nPoslovnica \"Žepče\"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- [" + c.in + "]");
        const FieldDesc& f = field(c.layout, c.field);
        // A record with a value already in the field: a refusal must keep it.
        alignas(std::max_align_t) unsigned char mem[sizeof(PPODAC) > sizeof(KUFPED) ? sizeof(PPODAC) : sizeof(KUFPED)];
        // The buffer starts as raw bytes, so the layout has to put it in its empty state before a
        // value is parsed into it.
        c.layout.clear(mem);
        // "7" is valid for numbers, amounts and text alike; only a date needs a seed of its own.
        // The parser returns nothing on success, hence ASSERT_FALSE.
        ASSERT_FALSE(parseCsvValue(f, f.kind == FieldKind::Date ? "01.01.2001" : "7", mem));
        // Kept in export form, so an amount seeded with "7" is compared as "7.00".
        const std::string before = formatCsvValue(f, mem);

        auto why = parseCsvValue(f, c.in, mem);
        EXPECT_EQ(!why, c.ok) << (why ? *why : "");
        if (c.ok) {
            // The seed matters here too: an empty KU_PRE must come out as "0", not as the 7 left
            // from before.
            EXPECT_EQ(formatCsvValue(f, mem), c.out);
        } else {
            // Stops the test before why is dereferenced below, should a bad value have been
            // accepted.
            ASSERT_TRUE(why);
            EXPECT_NE(why->find(c.reason), std::string::npos) << *why;
            EXPECT_EQ(formatCsvValue(f, mem), before);
        }
    }
}

TEST(CsvValues, ProblemTextNamesLineFieldAndValue) {
    CsvProblem p{7, "KU_TPF", "300", "outside 0 to 255"};
    EXPECT_EQ(p.text(), "line 7, KU_TPF \"300\": outside 0 to 255");
    CsvProblem d{3, "KU:KeyKUKPRED", "KU_PRE 5, KU_RED 1", "exists"};
    EXPECT_EQ(d.text(), "line 3, KU:KeyKUKPRED \"KU_PRE 5, KU_RED 1\": exists");
    // A long value is cut in the message, never inside a letter.
    CsvProblem l{2, "U3_ORG", std::string(59, 'a') + "ž" + std::string(100, 'b'), "longer"};
    // The ž takes bytes 59 and 60, counted from 0, so a cut after 60 bytes would leave half of it;
    // the whole letter has to go.
    EXPECT_NE(l.text().find(std::string(59, 'a') + "..."), std::string::npos);
    EXPECT_EQ(CsvProblem({0, "", "", "unknown file label \"X\""}).text(), "unknown file label \"X\"");
}

// csvRefusal gives a reason when a file may not travel and nothing when it may. The import tests
// that loop over all layouts skip by the same call, so a layout refused by mistake would drop out
// of them unnoticed.
TEST(CsvValues, OnlyKeyedFilesTravel) {
    EXPECT_FALSE(csvRefusal(KUFPED::layout()));
    EXPECT_FALSE(csvRefusal(BANKE1::layout()));
    EXPECT_TRUE(csvRefusal(PDVPRV::layout()));
    EXPECT_TRUE(csvRefusal(KIFISPOR::layout()));
    EXPECT_TRUE(csvRefusal(KUFNABAV::layout()));
}

} // namespace
} // namespace tolvera
