/*
 * Starts each test with cleared global tables and selection, opens the files the book code reads,
 * and undoes this afterwards. A derived SetUp() has to call this one before it adds records. Each
 * helper clears the record buffer of one file, fills it and inserts it, so it also moves that
 * file's current record. A failed insert is a fatal failure inside the helper: it fails the test
 * but returns only from the helper.
 */
#pragma once
// A station on a fresh directory with the books, partners and companies
// open, and short ways to add records to them.
#include <gtest/gtest.h>

#include <string>

#include "base/date.h"
#include "base/decimal.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "support/scripted_sink.h"
#include "support/temp_dir.h"

namespace tolvera::test {

// Takes the day first, as dates are written in the tests. The result is dereferenced unchecked, so
// pass only dates that exist.
inline Date d(int day, int month, int year) { return *Date::fromYmd(year, month, day); }
inline Decimal a(const char* s) { return *Decimal::parsePlain(s); }
// Texts in the tests are written in UTF-8; records hold Windows-1250.
inline std::string cp(const char* utf8) { return *toCp1250(utf8); }

class BooksFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetMemoryTables();
        G1.reset();
        // The casts give the list a single element type, since the files have different types of
        // their own.
        for (FileInstance* f : {static_cast<FileInstance*>(&st.KU), static_cast<FileInstance*>(&st.KI),
                                static_cast<FileInstance*>(&st.PKO), static_cast<FileInstance*>(&st.PPO),
                                static_cast<FileInstance*>(&st.KON2), static_cast<FileInstance*>(&st.REG2),
                                static_cast<FileInstance*>(&st.PDV)})
            f->open();
    }
    // Files are closed before the global tables they may have used are reset.
    void TearDown() override {
        st.closeAll();
        resetMemoryTables();
        G1.reset();
    }

    // Adds a KUF record: company, ordinal, then whatever `set` fills in.
    template <class F>
    void kuf(int pre, int red, F&& set) {
        // Clearing first keeps fields of the previous record from carrying over into this one.
        st.KU.clear();
        st.KU.KU_PRE = pre;
        st.KU.KU_RED = red;
        // Records are domestic unless the callback sets another kind; it runs after this line and
        // can also replace the key.
        st.KU.KU_VRS = 1;
        set(st.KU.rec());
        ASSERT_TRUE(st.KU.insert()) << "KUF " << pre << "/" << red;
    }
    template <class F>
    void kif(int pre, int red, F&& set) {
        st.KI.clear();
        st.KI.KI_PRE = pre;
        st.KI.KI_RED = red;
        set(st.KI.rec());
        ASSERT_TRUE(st.KI.insert()) << "KIF " << pre << "/" << red;
    }
    void partner(int code, const char* name, const char* place, const char* pob = "", const char* mbr = "") {
        st.PKO.clear();
        st.PKO.U3_SPA = code;
        st.PKO.U3_NPA = cp(name);
        st.PKO.U3_MPA = cp(place);
        st.PKO.U3_POB = cp(pob);
        st.PKO.U3_MBR = cp(mbr);
        ASSERT_TRUE(st.PKO.insert());
    }
    void company(int code, const char* name, const char* pob = "", const char* pbr = "", const char* place = "",
                 const char* mbr = "") {
        st.PPO.clear();
        st.PPO.U1_PRE = code;
        st.PPO.U1_NPR = cp(name);
        st.PPO.U1_POB = cp(pob);
        st.PPO.U1_PBR = cp(pbr);
        st.PPO.U1_MPR = cp(place);
        st.PPO.U1_MBR = cp(mbr);
        ASSERT_TRUE(st.PPO.insert());
    }
    void responsible(int company, const char* person) {
        st.KON2.clear();
        st.KON2.KON_PRE = company;
        st.KON2.KON_ODG = cp(person);
        ASSERT_TRUE(st.KON2.insert());
    }
    void office(int number, const char* place) {
        st.REG2.clear();
        st.REG2.REG_BRJ = number;
        st.REG2.REG_MST = cp(place);
        ASSERT_TRUE(st.REG2.insert());
    }

    // Declared before the station, so it is destroyed after it and the directory outlives the
    // files in it.
    TempDir dir;
    ScopedSink messages;
    Station st{dir.path()};
};

} // namespace tolvera::test
