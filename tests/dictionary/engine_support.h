#pragma once
// A small station with the KUFPED book for the storage engine tests.
#include <sqlite3.h>

#include <string>

#include "dictionary/file.h"
#include "dictionary/records/kufped.h"
#include "dictionary/sqlite_db.h"
#include "support/outside_db.h"
#include "support/scripted_sink.h"
#include "support/temp_dir.h"

namespace tolvera::test {

struct TestStation : StationBase {
    using StationBase::StationBase;
    File<KUFPED> KU{*this};
};

// A KUF record of company `pre` with serial number `red`.
inline void fillKu(File<KUFPED>& f, int pre, int red, std::string_view brj = "", int dob = 0) {
    f.clear();
    f.KU_PRE = pre;
    f.KU_RED = red;
    f.KU_BRJ = brj;
    f.KU_DOB = dob;
}

// A direct connection to a data file, for looking at it from outside.
struct RawDb : OutsideDb {
    explicit RawDb(const std::filesystem::path& file) : OutsideDb(file.parent_path(), file.stem().string()) {}
};

} // namespace tolvera::test

namespace tolvera::test {

// Small layouts for the tests that need several files or other storage
// kinds: a code and a name, under a label of the test's choosing.
struct CODEREC {
    std::int32_t COD = 0;
    Str<20> NAM;
};

inline Layout codeLayout(std::string label, StorageKind kind = StorageKind::Keyed, KeyFlag flag = KeyFlag::Primary,
                         std::string fileName = {}) {
    return LayoutBuilder<CODEREC>(label, label.substr(0, 2), kind)
        .fileName(std::move(fileName))
        .field(&CODEREC::COD, "COD")
        .field(&CODEREC::NAM, "NAM")
        .key("Key" + label, {"COD"}, flag)
        .key("KeyNAM" + label, {"NAM"})
        .build();
}

template <int N>
struct TREC : CODEREC {
    static const char* label();
    static const Layout& layout();
};

// A..D keyed, M in memory, N auto-numbered, T a text file.
template <> inline const char* TREC<0>::label() { return "TESTA"; }
template <> inline const char* TREC<1>::label() { return "TESTB"; }
template <> inline const char* TREC<2>::label() { return "TESTC"; }
template <> inline const char* TREC<3>::label() { return "TESTD"; }
template <> inline const char* TREC<4>::label() { return "TESTM"; }
template <> inline const char* TREC<5>::label() { return "TESTN"; }
template <> inline const char* TREC<6>::label() { return "TESTT"; }

template <int N>
const Layout& TREC<N>::layout() {
    static const Layout l = N == 4   ? codeLayout(label(), StorageKind::Memory)
                            : N == 5 ? codeLayout(label(), StorageKind::Keyed, KeyFlag::PrimaryAutoNumber)
                            : N == 6 ? LayoutBuilder<CODEREC>("TESTT", "TT", StorageKind::Text).fileName("Test.txt").field(&CODEREC::NAM, "LINE").build()
                                     : codeLayout(label());
    return l;
}

using TA = TREC<0>;
using TB = TREC<1>;
using TC = TREC<2>;
using TD = TREC<3>;
using TM = TREC<4>;
using TN = TREC<5>;
using TT = TREC<6>;

struct CodeStation : StationBase {
    using StationBase::StationBase;
    File<TA> A{*this};
    File<TB> B{*this};
    File<TC> C{*this};
    File<TD> D{*this};
    File<TM> M{*this};
    File<TN> N{*this};
    File<TT> T{*this};
};

inline std::string readBytes(const std::filesystem::path& p) {
    std::FILE* f = std::fopen(p.string().c_str(), "rb");
    if (!f) return "<missing>";
    std::string s;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

} // namespace tolvera::test
