/*
 * Each test starts with a reset global selection G1, an environment variable naming the e-book
 * folder, and a new Station over an empty temporary directory that already holds two partners. A
 * test then seeds the sales-side rows, the purchase-side rows or both, sets company and period
 * with select(), and takes the remaining parameters from params(). Expected bytes come from
 * golden(), while shown() and folderEntries() tell what was reported and what was written. Rows go
 * through insert(), so the code under test reads them back from disk.
 */
#pragma once
// A company with its partners and books in real files in a temporary
// directory, and an e-book folder of its own, for the e-book tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/text.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "ebooks/ebooks.h"
#include "support/files.h"
#include "support/scripted_sink.h"
#include "support/system.h"
#include "support/temp_dir.h"

namespace tolvera::test {

// These helpers dereference the parse result unchecked, so they are meant for literals known to
// parse.
inline Decimal D(const char* s) { return *Decimal::parsePlain(s); }
inline Date Day(const char* dmy) { return *Date::parseDmy(dmy); }
inline std::string W(const char* utf8) { return *toCp1250(utf8); }

// The e-books as written in UTF-8 (golden/utf8/), or in the old form,
// Windows-1250 (golden/).
inline std::string golden(const std::string& name, EbookEncoding e = EbookEncoding::Utf8) {
    // A missing file is reported with EXPECT, because ASSERT needs a function returning void.
    auto dir = std::filesystem::path(TOLVERA_FIXTURES) / "ebooks" / "golden";
    auto p = e == EbookEncoding::Utf8 ? dir / "utf8" / name : dir / name;
    EXPECT_TRUE(std::filesystem::exists(p)) << p;
    return readBytes(p);
}

// GoogleTest builds a new object for each test, so directories, sink and flags start fresh; G1 and
// the environment variable outlive the object and are handled in SetUp and TearDown.
class EbookTest : public ::testing::Test {
protected:
    TempDir data, home;
    ScopedSink msgs;
    std::unique_ptr<Station> st;
    std::filesystem::path folder;

    void SetUp() override {
        // Only the path is set here; this code doesn't create the folder. It lies under home,
        // apart from the data files.
        folder = home.path() / "Tolvera";
        setFolder(folder);
        G1.reset();
        st = std::make_unique<Station>(data.path());
        seedPartners();
    }
    void TearDown() override {
        // The Station goes first, while its data directory still exists; the directories are
        // removed later, with the members.
        st.reset();
        unsetEnv("TOLVERA_FOLDER");
    }

    static void setFolder(const std::filesystem::path& p) { setEnv("TOLVERA_FOLDER", p.string()); }

    // The header's moment is fixed: 18.12.2026 09:05:07.
    EbookParams params(int fileNumber, EbookEncoding encoding = EbookEncoding::Utf8) {
        // Company and period are not in here: they travel through G1, so a test needs select() as
        // well.
        EbookParams p;
        p.W1_BRD = fileNumber;
        p.encoding = encoding;
        p.clock = [] { return EbookClock{Day("18.12.2026"), 9, 5, 7}; };
        return p;
    }

    void select(int company, const char* from, const char* to) {
        G1.W1_PRE = company;
        G1.W1_DATOD = Day(from);
        G1.W1_DATDO = Day(to);
    }

    void company(int code, const char* taxNumber) {
        PPODAC r;
        r.U1_PRE = code;
        r.U1_NPR = W("Preduzeće ") + std::to_string(code);
        r.U1_POB = W(taxNumber);
        insert(st->PPO, r);
    }
    void partner(int code, const char* name, const char* seat, const char* taxNumber, const char* idNumber) {
        PKOMIT r;
        r.U3_SPA = code;
        r.U3_NPA = W(name);
        r.U3_MPA = W(seat);
        r.U3_POB = W(taxNumber);
        r.U3_MBR = W(idNumber);
        insert(st->PKO, r);
    }
    // Buyers and suppliers of every test: 101 and 102; 999 is never entered.
    void seedPartners() {
        partner(101, "Čelik Šipad d.o.o.", "Žepče", "4200000000001", "12345678901234");
        // An awkward partner on purpose: leading blanks and a semicolon in the name, both numbers
        // empty.
        partner(102, "  Đurić; sin", "Brčko", "", "");
    }

    static KIFPED kif(int company, int red, int type, const char* number, const char* date, int buyer) {
        KIFPED r;
        r.KI_PRE = company;
        r.KI_RED = red;
        r.KI_TPF = static_cast<std::uint8_t>(type);
        // Stored as given, without W(), so the number should stay plain ASCII; the same holds in
        // kuf().
        r.KI_BRJ = number;
        r.KI_DAD = Day(date);
        r.KI_KUP = buyer;
        return r;
    }
    static KUFPED kuf(int company, int red, int type, const char* number, const char* dated, const char* received,
                      int supplier) {
        KUFPED r;
        r.KU_PRE = company;
        r.KU_RED = red;
        r.KU_TPF = static_cast<std::uint8_t>(type);
        r.KU_BRJ = number;
        r.KU_DAD = Day(dated);
        r.KU_DAP = Day(received);
        r.KU_DOB = supplier;
        return r;
    }

    template <class R>
    void insert(File<R>& f, const R& r) {
        // The file is opened and closed around each row, so seeding leaves no file open after a
        // successful insert.
        f.open();
        f = r;
        ASSERT_TRUE(f.insert()) << R::layout().label;
        f.close();
    }

    // The March books of company 7, with their neighbours that must stay out.
    bool companiesSeeded = false;
    void seedCompanies() {
        // Both seed functions call this, and a test may use both; the flag keeps companies 7 and 8
        // from being inserted twice.
        if (companiesSeeded) return;
        companiesSeeded = true;
        company(7, "4400123456789");
        company(8, "4400999");
    }

    void seedKifMarch() {
        seedCompanies();
        // 2012 is a leap year, so this is the last day before March; F-2 falls on the first day,
        // F-8 on the last and F-9 just after.
        insert(st->KI, kif(7, 1, 1, "F-1", "29.02.2012", 101));
        auto r = kif(7, 2, 1, "F-2", "01.03.2012", 101);
        r.KI_IZN = D("117.00"), r.KI_OSN = D("100.00"), r.KI_IPO = D("17.00");
        insert(st->KI, r);
        // F-5 goes in before F-3 with the same date, so order of entry and order by KI_RED differ.
        r = kif(7, 5, 1, "F-5", "15.03.2012", 102);
        r.KI_IZN = D("1234567.89"), r.KI_OSP = D("1234567.89");
        insert(st->KI, r);
        r = kif(7, 3, 1, "F-3", "15.03.2012", 101);
        r.KI_IZN = D("-80.00"), r.KI_OSN = D("-68.38"), r.KI_IPO = D("-11.62");
        insert(st->KI, r);
        r = kif(7, 4, 4, "F-4", "20.03.2012", 101);
        r.KI_JCI = "JCI-44", r.KI_DJC = Day("18.03.2012");
        r.KI_IZN = D("500.00"), r.KI_IZI = D("500.00");
        insert(st->KI, r);
        r = kif(7, 6, 2, "F-6", "21.03.2012", 102);
        r.KI_JCI = "X-1", r.KI_DJC = Day("19.03.2012");
        r.KI_IZN = D("58.50"), r.KI_IPN = D("50.00"), r.KI_IPD = D("8.50"), r.KI_IFB = D("8.50");
        insert(st->KI, r);
        // Type 4 like F-4, but with KI_JCI and KI_DJC left unset and a buyer that has no partner
        // record.
        r = kif(7, 7, 4, "F-7", "25.03.2012", 999);
        r.KI_IZN = D("10.00"), r.KI_IZI = D("10.00");
        insert(st->KI, r);
        // Every amount of its own, so that each total of the closing line
        // differs from every other and from zero.
        r = kif(7, 8, 5, "F-8", "31.03.2012", 101);
        // Apart from 1.17 = 1.00 + 0.17, the amounts double from 0.02 to 2.56. KI_IZN over F-2 to
        // F-8 comes to 1235174.56.
        r.KI_IZN = D("1.17"), r.KI_IZP = D("0.02"), r.KI_IZI = D("0.04"), r.KI_OSP = D("0.08"),
        r.KI_OSN = D("0.16"), r.KI_IPO = D("0.32"), r.KI_IPN = D("1.00"), r.KI_IPD = D("0.17"),
        r.KI_IFB = D("0.64"), r.KI_IRS = D("1.28"), r.KI_IDB = D("2.56");
        insert(st->KI, r);
        insert(st->KI, kif(7, 9, 1, "F-9", "01.04.2012", 101));
        // Companies 8 and 6 lie on either side of 7, with a date inside March, so only the company
        // number keeps these rows out.
        insert(st->KI, kif(8, 1, 1, "O-1", "15.03.2012", 101));
        insert(st->KI, kif(6, 1, 1, "O-2", "15.03.2012", 101));
    }

    void seedKufMarch() {
        seedCompanies();
        // Every amount of its own, as F-8 of the KIF.
        auto r = kuf(7, 1, 1, "U-1", "10.02.2012", "02.03.2012", 101);
        // The parts agree: 100.00 + 17.00 = 117.00, and 16.36 + 0.64 = 17.00.
        r.KU_INP = D("100.00"), r.KU_IZN = D("117.00"), r.KU_IZP = D("0.02"), r.KU_IUP = D("17.00"),
        r.KU_UPO = D("16.36"), r.KU_UPN = D("0.64"), r.KU_IFB = D("0.08"), r.KU_IRS = D("0.16"),
        r.KU_IDB = D("0.32");
        r.KU_ICA = D("5.00"), r.KU_DAO = Day("02.03.2012");
        insert(st->KU, r);
        // U-1 is dated in February and received in March, U-2 dated in March and received in
        // April, so choosing by KU_DAD instead of KU_DAP would swap them.
        insert(st->KU, kuf(7, 2, 1, "U-2", "10.03.2012", "02.04.2012", 101));
        r = kuf(7, 4, 4, "U-4", "05.03.2012", "31.03.2012", 102);
        r.KU_JCI = "JCI-9";
        r.KU_INP = D("1000.00"), r.KU_IZN = D("1170.00"), r.KU_IUP = D("170.00"), r.KU_UPO = D("170.00");
        insert(st->KU, r);
        r = kuf(7, 5, 3, "U-5", "01.03.2012", "01.03.2012", 999);
        r.KU_JCI = "J-5";
        // A negative row: its amounts lower the totals, and -50.00 - 8.50 = -58.50.
        r.KU_INP = D("-50.00"), r.KU_IZN = D("-58.50"), r.KU_IUP = D("-8.50"), r.KU_UPN = D("-8.50"),
        r.KU_IFB = D("-8.50");
        insert(st->KU, r);
        insert(st->KU, kuf(7, 6, 1, "U-6", "28.02.2012", "28.02.2012", 101));
        r = kuf(7, 7, 1, "U-7", "20.03.2012", "20.03.2012", 101);
        // Eleven digits before the point. With U-1, U-4 and U-5 the KU_IZN total is
        // 100000001228.49, one digit longer than any single row.
        r.KU_INP = D("99999999999.99"), r.KU_IZN = D("99999999999.99");
        insert(st->KU, r);
        insert(st->KU, kuf(8, 1, 1, "O-1", "10.03.2012", "10.03.2012", 101));
    }

    std::vector<std::string> shown() const { return msgs.sink.texts(); }
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        // The iterator throws if the folder doesn't exist, and its order is unspecified, hence the
        // sort before names are compared.
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace tolvera::test
