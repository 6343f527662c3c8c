/*
 * Checks the conversion between UTF-8 and Windows-1250, the fixed-width texts built on one byte
 * per letter, and the Bosnian sort order. Conversions are tried in both directions, with text the
 * code page cannot hold and with malformed input, and the variant that writes into a buffer is
 * measured against toCp1250. The comparison tests run the same pairs through the Windows-1250 form
 * and the UTF-8 form, which must agree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"

using namespace tolvera;

namespace {
// A failed conversion is recorded as a failure and replaced by an empty text, so the calling test
// goes on without dereferencing an empty result.
std::string cp(std::string_view utf8) {
    auto s = toCp1250(utf8);
    EXPECT_TRUE(s) << utf8;
    return s.value_or("");
}
} // namespace

TEST(Cp1250, BosnianLettersRoundTrip) {
    const std::string letters = "čćđšž ČĆĐŠŽ";
    auto b = toCp1250(letters);
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, "\xE8\xE6\xF0\x9A\x9E \xC8\xC6\xD0\x8A\x8E");
    EXPECT_EQ(toUtf8(*b), letters);
}

TEST(Cp1250, EveryDefinedByteRoundTrips) {
    for (int c = 1; c < 256; ++c) {
        // These five bytes have no letter to come back from: 0x81, for one, turns into a question
        // mark in UTF-8.
        if (c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98) continue; // undefined in the code page
        const std::string byte(1, static_cast<char>(c));
        auto back = toCp1250(toUtf8(byte));
        ASSERT_TRUE(back) << c;
        EXPECT_EQ(*back, byte) << c;
    }
    EXPECT_EQ(toUtf8("\x80"), "€");
}

// Runs of ASCII go over whole, with the letters between them in place.
TEST(Cp1250, ToUtf8KeepsEachLetterBetweenTheRuns) {
    // Some literals are split because a hex escape takes in every hex digit that follows: without
    // the break, the a of "ak" would become part of the escape before it.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Racun R-12/19", "Racun R-12/19"},
        {"\x8A", "Š"},
        {"Ra\xE8un", "Račun"},
        {"\xC8\xE6\xF0" "ak", "Čćđak"},
        {"ab\x81" "cd\x9E", "ab?cdž"}, // a byte the code page leaves undefined
    };
    for (const auto& [cp, utf8] : cases) {
        EXPECT_EQ(toUtf8(cp), utf8) << cp;
        // Text already in the string must stay in front of what appendUtf8 adds.
        std::string out = "x;";
        appendUtf8(out, cp);
        EXPECT_EQ(out, "x;" + utf8) << cp;
    }
}

TEST(Cp1250, RefusesWhatTheCodePageCannotHold) {
    struct Case { const char* text; const char* bad; };
    // On refusal the second argument receives the whole offending character, all bytes of it, and
    // not its position.
    for (auto c : {Case{"Žito Ж", "Ж"}, Case{"a😀b", "😀"}, Case{"ñ", "ñ"}, Case{"ø", "ø"}}) {
        std::string bad;
        EXPECT_FALSE(toCp1250(c.text, &bad)) << c.text;
        EXPECT_EQ(bad, c.bad);
    }
}

// Besides the overlong forms there are a surrogate (ED A0 80), a value above U+10FFFF (F4 90 80
// 80), a sequence cut off at the end of the text and bytes that cannot begin a character.
TEST(Cp1250, RefusesMalformedUtf8) {
    // Overlong forms must not slip an ASCII byte (or a zero) past the checks.
    for (std::string s : {std::string("\xC1\x81"), std::string("\xC0\x80"), std::string("\xE0\x80\xC1"),
                          std::string("\xED\xA0\x80"), std::string("\xF4\x90\x80\x80"), std::string("ab\xC4"),
                          std::string("\x80"), std::string("\xFF"),
                          // a lead byte whose next byte is no continuation: would read as Ł and €
                          std::string("\xC5\x41"), std::string("\xE2\x02\xAC")})
        EXPECT_FALSE(toCp1250(s)) << s.size();
}

// The conversion into a buffer of its own gives what toCp1250 gives, the
// whole length however little room there is, and refuses what it refuses.
TEST(Cp1250, IntoABufferAsToCp1250) {
    const std::string texts[] = {"", "abc", "Đurđević Šćepan ČŽ", "€ 100", "Žito Ж", "a😀b", "ab\xC4", "\xC0\x80", "x\xFF"};
    for (const std::string& t : texts) {
        const auto whole = toCp1250(t);
        for (std::size_t room : {std::size_t{0}, std::size_t{3}, std::size_t{64}}) {
            SCOPED_TRACE(t + ", room " + std::to_string(room));
            char out[64];
            // The # filling marks untouched bytes, so a write past the room shows up below.
            std::memset(out, '#', sizeof out);
            const long n = toCp1250Into(t, out, room);
            if (!whole) {
                EXPECT_EQ(n, -1);
                continue;
            }
            // The return value is the length needed, not the length written: an 18-letter text
            // with room for 3 returns 18 and writes 3. A caller detects a cut by comparing it with
            // the room.
            ASSERT_EQ(n, static_cast<long>(whole->size()));
            const std::size_t written = std::min(room, whole->size());
            EXPECT_EQ(std::string(out, written), whole->substr(0, written));
            if (written < sizeof out) {
                EXPECT_EQ(out[written], '#') << "nothing past the room";
            }
        }
    }
}

TEST(FixedText, StringCutsToWidthAndIgnoresTrailingBlanks) {
    Str<5> s = "abcdefg";
    EXPECT_EQ(s.view(), "abcde");
    s = "ab   ";
    EXPECT_EQ(s.size(), 2u);
    EXPECT_TRUE(s == "ab");
    EXPECT_TRUE(s == Str<5>("ab "));
    s = "  ab";
    EXPECT_EQ(s.view(), "  ab") << "leading blanks are kept";
    EXPECT_TRUE(Str<5>::fits("abcde   "));
    EXPECT_FALSE(Str<5>::fits("abcdef"));
    // The first four characters are "abc " and the trailing blank is dropped from them as well.
    EXPECT_EQ(Str<5>("abc de").first(4), "abc");
}

TEST(FixedText, CStringHoldsOneLess) {
    // CStr keeps one byte of its width back, so a width of 5 holds 4 characters where Str holds 5.
    static_assert(CStr<5>::kCapacity == 4 && CStr<5>::kWidth == 5 && Str<5>::kCapacity == 5);
    CStr<5> c = "abcde";
    EXPECT_EQ(c.view(), "abcd");
    EXPECT_FALSE(CStr<5>::fits("abcde"));
    EXPECT_TRUE(CStr<5>::fits("abcd"));
}

TEST(FixedText, WidthCountsCharactersNotUtf8Bytes) {
    Str<5> s = cp("ščćžđ");
    EXPECT_EQ(s.size(), 5u);
    EXPECT_EQ(s.utf8(), "ščćžđ");
}

// Letters with a diacritic are letters of their own, and dž counts as one that follows d: Dz comes
// before dž, and dž before đ. Comparing neighbours in both directions also catches an order that
// is not symmetrical.
TEST(CompareBosnian, AlphabetOrderCaseInsensitive) {
    // Each entry sorts strictly before the next.
    const std::vector<std::string> order = {"", "1", "a", "B", "c", "č", "Ć", "ćz", "d", "Dz", "dž", "đ", "E",
                                            "s", "Sz", "š", "t", "z", "Ž", "žž"};
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        const std::string a = cp(order[i]), b = cp(order[i + 1]);
        EXPECT_LT(compareBosnian(a, b), 0) << order[i] << " < " << order[i + 1];
        EXPECT_GT(compareBosnian(b, a), 0) << order[i + 1] << " > " << order[i];
        EXPECT_LT(compareBosnianUtf8(order[i], order[i + 1]), 0) << order[i] << " < " << order[i + 1];
    }
}

TEST(CompareBosnian, EqualIgnoringCaseAndTrailingBlanks) {
    struct Case { const char* a; const char* b; };
    for (auto c : {Case{"Čičak", "čIČAK"}, Case{"ŠUMA", "šuma  "}, Case{"Đurđa", "ĐURĐA"}, Case{"abc", "abc"}}) {
        EXPECT_EQ(compareBosnian(cp(c.a), cp(c.b)), 0) << c.a << " = " << c.b;
        EXPECT_EQ(compareBosnianUtf8(c.a, c.b), 0) << c.a << " = " << c.b;
    }
    EXPECT_NE(compareBosnian(" a", "a"), 0) << "leading blanks count";
}
