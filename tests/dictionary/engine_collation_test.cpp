// The keys' Bosnian order, the same on both engines: every text of one or
// two characters the program can store, walked by a key, comes in the order
// compareBosnian gives (equal texts in the order they were added), and a
// unique key refuses a text that differs from one it holds only in case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine_support.h"

namespace tolvera::test {
namespace {

// A file keyed by its text alone, unique.
struct NAMEREC : CODEREC {
    static const char* label() { return "TESTU"; }
    static const Layout& layout() {
        static const Layout l = LayoutBuilder<CODEREC>("TESTU", "TU", StorageKind::Keyed)
                                    .field(&CODEREC::COD, "COD")
                                    .field(&CODEREC::NAM, "NAM")
                                    .key("KeyTESTU", {"NAM"}, KeyFlag::Primary)
                                    .build();
        return l;
    }
};

struct NameStation : StationBase {
    using StationBase::StationBase;
    File<NAMEREC> U{*this};
};

// The Windows-1250 characters a text field holds: every byte but NUL and
// the five the code page leaves undefined.
std::vector<char> storable() {
    std::vector<char> v;
    for (int b = 1; b < 256; ++b) {
        const std::string c(1, static_cast<char>(b));
        if (b == '?' || toUtf8(c) != "?") v.push_back(c[0]);
    }
    return v;
}

std::string shown(const std::string& cp1250) {
    std::string s;
    char buf[8];
    for (unsigned char c : cp1250) {
        std::snprintf(buf, sizeof buf, "%s%02X", s.empty() ? "" : " ", c);
        s += buf;
    }
    return "'" + toUtf8(cp1250) + "' (" + s + ")";
}

TEST(EngineCollation, EveryTextOfOneOrTwoCharactersComesInTheBosnianOrder) {
    ScopedSink s;
    TempDir dir;
    CodeStation st{dir.path()};
    st.A.open();
    const std::vector<char> chars = storable();
    ASSERT_EQ(chars.size(), 250u);
    std::vector<std::string> texts;
    for (char a : chars) {
        texts.emplace_back(1, a);
        for (char b : chars) texts.push_back(std::string{a, b});
    }
    {
        Transaction t(st.A);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            st.A.clear();
            st.A.COD = static_cast<std::int32_t>(i);
            st.A.NAM = texts[i];
            ASSERT_TRUE(st.A.insert()) << shown(texts[i]);
        }
        ASSERT_TRUE(t.commit());
    }
    // The order compareBosnian gives, equal texts as they were added.
    std::vector<std::int32_t> expected(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) expected[i] = static_cast<std::int32_t>(i);
    std::stable_sort(expected.begin(), expected.end(),
                     [&](std::int32_t a, std::int32_t b) { return compareBosnian(texts[static_cast<std::size_t>(a)], texts[static_cast<std::size_t>(b)]) < 0; });

    const int key = 1; // KeyNAMTESTA
    ASSERT_FALSE(TA::layout().keys[key].primary);
    std::vector<std::int32_t> forward, backward;
    st.A.set(key);
    while (st.A.next()) forward.push_back(st.A.COD);
    st.A.set(key);
    while (st.A.previous()) backward.push_back(st.A.COD);
    EXPECT_FALSE(st.A.readFailed());
    ASSERT_EQ(forward.size(), texts.size());
    for (std::size_t i = 0; i < forward.size(); ++i) {
        if (forward[i] == expected[i]) continue;
        ADD_FAILURE() << "at " << i << " the key gives " << shown(texts[static_cast<std::size_t>(forward[i])]) << ", the order "
                      << shown(texts[static_cast<std::size_t>(expected[i])]);
        break;
    }
    std::reverse(backward.begin(), backward.end());
    EXPECT_TRUE(backward == forward) << "backwards the same order, reversed";
    EXPECT_TRUE(s.sink.shown.empty());
}

TEST(EngineCollation, AUniqueKeyRefusesATextThatDiffersOnlyInCase) {
    ScopedSink s;
    TempDir dir;
    NameStation st{dir.path()};
    st.U.open();
    auto add = [&](std::int32_t code, const std::string& utf8, int& dup) {
        st.U.clear();
        st.U.COD = code;
        st.U.NAM = *toCp1250(utf8);
        dup = -1;
        return st.U.insertUnlessDuplicate(dup);
    };
    int dup = -1;
    ASSERT_TRUE(add(1, "Čačak", dup));
    for (const char* same : {"čAČAK", "ČAČAK", "Čačak  "}) {
        SCOPED_TRACE(same);
        EXPECT_FALSE(add(2, same, dup));
        EXPECT_EQ(dup, 0);
    }
    // Other letters are other texts.
    for (const char* other : {"Cacak", "Ćaćak", " Čačak"}) {
        SCOPED_TRACE(other);
        EXPECT_TRUE(add(3, other, dup));
    }
    EXPECT_EQ(st.U.records(), 4);
    st.U.clear();
    st.U.NAM = *toCp1250("čačak");
    ASSERT_TRUE(st.U.fetch(0));
    EXPECT_EQ(st.U.COD, 1);
    EXPECT_TRUE(s.sink.shown.empty());
}

} // namespace
} // namespace tolvera::test
