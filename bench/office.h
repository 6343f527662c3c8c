#pragma once
// The books of an accounting office, for the benchmarks that compare a real
// path with the best SQL of the same selection on the same files.
//
// Six companies of very different sizes keep five years of both books
// (2019 to 2023), entered month by month, company after company, as a
// bookkeeper enters them. The measured month, March 2022, lies inside the
// history, and three companies have about 10^3 invoices received (KUF) and
// issued (KIF) in it: a small one with 10^4 KUF records in all, one with
// 2*10^5 and one with 10^6. Invoices are received 0 to 25 days after their
// date, so the month's receipts reach back into February; about one in
// fifty is a customs declaration (an import), partners' names and seats
// hold Bosnian letters.
//
// The books are written once through the engine into TOLVERA_BENCH_DIR (by
// default a folder in the temporary directory, kept for later runs: the
// build takes a minute or two) and reused while their shape is unchanged.
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "dictionary/error_manager.h"
#include "dictionary/sqlite_db.h"
#include "dictionary/station.h"

namespace office {

namespace fs = std::filesystem;
using namespace tolvera;

inline constexpr int kShape = 3; // raise when the shape below changes
inline constexpr int kYears = 5, kFirstYear = 2019, kMonths = kYears * 12;
inline constexpr int kMeasuredMonth = 3 * 12 + 2; // March 2022
inline constexpr int kPartners = 3000;

struct CompanyShape {
    std::int32_t code;
    int kuf, kif;           // records in all
    int kufMonth, kifMonth; // records received / issued in the measured month (0: as any month)
    const char* name;
};

// The small, the middle and the large company of the comparisons first.
inline constexpr std::array<CompanyShape, 6> kCompanies{{
    {11, 10'000, 10'000, 1000, 1000, "Mala Radnja Čelić"},
    {12, 200'000, 100'000, 1000, 1000, "Trgovina Šarić d.o.o."},
    {13, 1'000'000, 300'000, 1000, 1000, "Veletrgovina Žepče d.d."},
    {14, 30'000, 20'000, 0, 0, "Pekara Đurić"},
    {15, 5'000, 1'000, 0, 0, "Frizerski salon Ćosić"},
    {16, 80'000, 40'000, 0, 0, "Autoservis Hodžić"},
}};
inline constexpr std::int32_t kSmall = 11, kMiddle = 12, kLarge = 13;

inline std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

inline Date monthStart(int m) { return *Date::fromYmd(kFirstYear + m / 12, 1 + m % 12, 1); }
inline int monthDays(int m) { return monthStart(m + 1).dayNumber() - monthStart(m).dayNumber(); }
inline Date measuredFrom() { return monthStart(kMeasuredMonth); }
inline Date measuredTo() { return Date::fromDayNumber(monthStart(kMeasuredMonth + 1).dayNumber() - 1); }

// How many records of `total` fall in each month: the measured month as
// given, the others alike within +-20 %, their sum exact.
inline std::vector<int> perMonth(int total, int measured, std::uint64_t seed) {
    std::vector<int> n(kMonths, 0);
    if (measured == 0) measured = total / kMonths;
    const int rest = total - measured;
    std::vector<double> w(kMonths);
    double sum = 0;
    for (int m = 0; m < kMonths; ++m) {
        w[static_cast<std::size_t>(m)] = m == kMeasuredMonth ? 0 : 0.8 + 0.4 * static_cast<double>(mix(seed + static_cast<std::uint64_t>(m)) % 1000) / 1000.0;
        sum += w[static_cast<std::size_t>(m)];
    }
    int given = 0;
    for (int m = 0; m < kMonths; ++m) {
        if (m == kMeasuredMonth) continue;
        n[static_cast<std::size_t>(m)] = static_cast<int>(rest * w[static_cast<std::size_t>(m)] / sum);
        given += n[static_cast<std::size_t>(m)];
    }
    n[kMonths - 1] += rest - given;
    n[kMeasuredMonth] = measured;
    return n;
}

inline const char* const kTowns[] = {"Sarajevo", "Banja Luka", "Tuzla", "Bihać", "Brčko", "Mostar",
                                     "Zenica", "Doboj", "Goražde", "Široki Brijeg", "Travnik", "Živinice"};
inline const char* const kNames[] = {"Šimić", "Čaušević", "Ćorić", "Đogić", "Žunić", "Begović",
                                     "Kovačević", "Hadžić", "Marić", "Jurić", "Delić", "Pašić"};
inline const char* const kKinds[] = {"Trgovina", "Građevina", "Prevoz", "Štamparija", "Veleprodaja", "Usluge"};

class QuietSink : public MessageSink {
public:
    Button show(const Message& m) override {
        if (++shown <= 5) std::cerr << "message: " << m.title << ": " << m.text << "\n";
        return m.defaultButton;
    }
    int shown = 0;
};

inline fs::path folder() {
    if (const char* d = std::getenv("TOLVERA_BENCH_DIR"); d && *d) return d;
    return fs::temp_directory_path() / "tolvera-bench-office";
}

inline void fail(const char* what) {
    std::cerr << "building the office's books failed: " << what << "\n";
    std::exit(1);
}

// `count` partners with Bosnian names and seats, codes 1 to `count`.
inline void addPartners(Station& st, int count) {
    st.PKO.open();
    Transaction t(st.PKO);
    for (int p = 1; p <= count; ++p) {
        auto& r = st.PKO;
        r.clear();
        r.U3_SPA = p;
        r.U3_NPA = toCp1250(std::string(kKinds[p % 6]) + " " + kNames[(p / 6) % 12] + " " + std::to_string(p) + " d.o.o.").value();
        r.U3_MPA = toCp1250(kTowns[(p * 7) % 12]).value();
        r.U3_ADR = toCp1250(std::string("Ulica Maršala Tita ") + std::to_string(p % 200)).value();
        r.U3_POB = std::to_string(400000000000LL + p * 7919LL);
        r.U3_MBR = std::to_string(4200000000000LL + p * 104729LL);
        r.U3_OBV = p % 5 == 0 ? 0 : 1;
        if (p % 7 == 0) r.U3_ORG = toCp1250("Uprava\r\nPoslovnica Žepče\r\nSkladište Čapljina").value();
        if (!r.insert()) fail("PKOMIT");
    }
    if (!t.commit()) fail("PKOMIT");
    st.PKO.close();
}

inline void buildMasterData(Station& st) {
    st.PPO.open();
    st.KON2.open();
    for (const auto& c : kCompanies) {
        st.PPO.clear();
        st.PPO.U1_PRE = c.code;
        st.PPO.U1_NPR = toCp1250(c.name).value();
        st.PPO.U1_MPR = toCp1250(kTowns[c.code % 12]).value();
        st.PPO.U1_POB = std::to_string(200000000000LL + c.code); // the 12 digits of a PDV number
        st.PPO.U1_MBR = std::to_string(4209000000000LL + c.code);
        if (!st.PPO.insert()) fail("PPODAC");
        st.KON2.clear();
        st.KON2.KON_PRE = c.code;
        st.KON2.KON_ODG = toCp1250(std::string("Amra ") + kNames[c.code % 12]).value();
        if (!st.KON2.insert()) fail("KONROB");
    }
    st.PPO.close();
    st.KON2.close();

    addPartners(st, kPartners);
}

inline void buildBooks(Station& st) {
    st.KU.open();
    st.KI.open();
    Transaction tku(st.KU), tki(st.KI);
    if (!tku.active() || !tki.active()) fail("transaction");
    std::vector<std::vector<int>> kufN, kifN;
    for (const auto& c : kCompanies) {
        kufN.push_back(perMonth(c.kuf, c.kufMonth, static_cast<std::uint64_t>(c.code) * 1000));
        kifN.push_back(perMonth(c.kif, c.kifMonth, static_cast<std::uint64_t>(c.code) * 1000 + 500));
    }
    std::vector<std::int32_t> kufRed(kCompanies.size(), 0), kifRed(kCompanies.size(), 0);
    for (int m = 0; m < kMonths; ++m) {
        const int first = monthStart(m).dayNumber(), days = monthDays(m);
        for (std::size_t ci = 0; ci < kCompanies.size(); ++ci) {
            const auto& c = kCompanies[ci];
            const int nk = kufN[ci][static_cast<std::size_t>(m)];
            for (int j = 0; j < nk; ++j) {
                const std::uint64_t h = mix((static_cast<std::uint64_t>(c.code) << 40) ^ (static_cast<std::uint64_t>(m) << 24) ^ static_cast<std::uint64_t>(j));
                auto& r = st.KU;
                r.clear();
                r.KU_PRE = c.code;
                r.KU_RED = ++kufRed[ci];
                r.KU_RAJ = static_cast<std::int32_t>(h % 4);
                const bool jci = h % 50 == 7;
                r.KU_TPF = jci ? 4 : static_cast<std::uint8_t>(1 + (h >> 8) % 3);
                r.KU_VRS = jci ? 2 : 1;
                r.KU_VPR = 1;
                // Received in the month, in the order entered; dated up to 25 days before.
                const int received = first + static_cast<int>(static_cast<long long>(j) * days / nk);
                r.KU_DAP = Date::fromDayNumber(received);
                r.KU_DAD = Date::fromDayNumber(received - static_cast<int>((h >> 16) % 26));
                r.KU_DAO = Date::fromDayNumber(received + static_cast<int>((h >> 24) % 4));
                r.KU_BRJ = std::to_string(1 + (h >> 32) % 9000) + "/" + std::to_string((kFirstYear + m / 12) % 100);
                if (jci) {
                    r.KU_JCI = "C-" + std::to_string(10000 + (h >> 20) % 90000);
                    r.KU_DJC = r.KU_DAD;
                }
                r.KU_DOB = 1 + static_cast<std::int32_t>((h >> 40) % kPartners);
                const std::int64_t base = 1000 + static_cast<std::int64_t>((h >> 12) % 5'000'000);
                const std::int64_t vat = base * 17 / 100;
                r.KU_INP = Decimal::fromCents(base);
                r.KU_IUP = Decimal::fromCents(vat);
                r.KU_IZN = Decimal::fromCents(base + vat);
                if ((h >> 48) % 20 == 0) {
                    r.KU_UPN = Decimal::fromCents(vat);
                    r.KU_IFB = Decimal::fromCents(vat);
                } else {
                    r.KU_UPO = Decimal::fromCents(vat);
                }
                if (jci) {
                    r.KU_ICA = Decimal::fromCents(base / 10);
                    r.KU_ZAT = Decimal::fromCents(base / 50);
                    r.KU_PRV = Decimal::fromCents(base / 100);
                }
                if (!st.KU.insert()) fail("KUFPED");
            }
            const int ni = kifN[ci][static_cast<std::size_t>(m)];
            for (int j = 0; j < ni; ++j) {
                const std::uint64_t h = mix((static_cast<std::uint64_t>(c.code) << 40) ^ (static_cast<std::uint64_t>(m) << 24) ^ static_cast<std::uint64_t>(j) ^ 0x5555);
                auto& r = st.KI;
                r.clear();
                r.KI_PRE = c.code;
                r.KI_RED = ++kifRed[ci];
                r.KI_RAJ = static_cast<std::int32_t>(h % 4);
                const bool exportJci = h % 60 == 3;
                r.KI_TPF = exportJci ? 4 : 1;
                r.KI_VRS = 1;
                r.KI_DAD = Date::fromDayNumber(first + static_cast<int>(static_cast<long long>(j) * days / ni));
                r.KI_BRJ = std::to_string(kifRed[ci]) + "/" + std::to_string((kFirstYear + m / 12) % 100);
                if (exportJci) {
                    r.KI_JCI = "E-" + std::to_string(10000 + (h >> 20) % 90000);
                    r.KI_DJC = r.KI_DAD;
                }
                r.KI_KUP = 1 + static_cast<std::int32_t>((h >> 40) % kPartners);
                const std::int64_t base = 1000 + static_cast<std::int64_t>((h >> 12) % 3'000'000);
                const std::int64_t vat = base * 17 / 100;
                if (exportJci) {
                    r.KI_IZI = Decimal::fromCents(base);
                    r.KI_IZN = Decimal::fromCents(base);
                } else if ((h >> 50) % 4 == 0) {
                    // A buyer who is no VAT payer, in one of the three regions.
                    r.KI_IPN = Decimal::fromCents(base);
                    r.KI_IPD = Decimal::fromCents(vat);
                    (h % 3 == 0 ? r.KI_IFB : h % 3 == 1 ? r.KI_IRS : r.KI_IDB) = Decimal::fromCents(vat);
                    r.KI_IZN = Decimal::fromCents(base + vat);
                } else {
                    r.KI_OSN = Decimal::fromCents(base);
                    r.KI_IPO = Decimal::fromCents(vat);
                    r.KI_IZN = Decimal::fromCents(base + vat);
                }
                if (!st.KI.insert()) fail("KIFPED");
            }
        }
    }
    if (!tku.commit() || !tki.commit()) fail("commit");
    st.KU.close();
    st.KI.close();
}

// The office's data folder, built on first use; messages go to a quiet sink.
inline const fs::path& books() {
    static const fs::path dir = [] {
        static QuietSink sink;
        errors().setSink(&sink);
        const fs::path d = folder();
        const fs::path stamp = d / ("office-shape-" + std::to_string(kShape));
        if (!fs::exists(stamp)) {
            std::cerr << "building the office's books in " << d << " (once) ...\n";
            fs::remove_all(d);
            fs::create_directories(d);
            Station st(d);
            buildMasterData(st);
            buildBooks(st);
            std::ofstream(stamp) << "built\n";
        }
        fs::create_directories(d / "Tolvera");
        setenv("TOLVERA_FOLDER", (d / "Tolvera").c_str(), 1);
        return d;
    }();
    return dir;
}

// A read-only connection of the best SQL to one of the office's files.
class RawDb {
public:
    explicit RawDb(const std::string& label) {
        if (sqlite3_open_v2((books() / (label + ".sqlite")).string().c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            fail("raw open");
        sql::registerCollation(db_);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    sqlite3* get() const { return db_; }
    sqlite3_stmt* prepare(const std::string& sql) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            std::cerr << sqlite3_errmsg(db_) << "\n";
            fail("raw prepare");
        }
        return s;
    }

private:
    sqlite3* db_ = nullptr;
};

} // namespace office
