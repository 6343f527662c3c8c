#pragma once
// The KUF book of the processing benchmark: 10^6 records of five companies
// over two years, so that one company's month holds about 8*10^3 of them;
// built once into the folder "kuf-book" of TOLVERA_BENCH_DIR (default: a
// folder in the temporary directory) and reused by later runs.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "dictionary/error_manager.h"
#include "dictionary/station.h"

namespace tolvera::kufbook {

constexpr int kRecords = 1'000'000;
constexpr int kCompanies = 5;
constexpr int kCompany = 3; // the company measured: 2*10^5 records, about 8*10^3 a month

class QuietSink : public MessageSink {
public:
    Button show(const Message& m) override {
        std::cerr << m.title << ": " << m.text << "\n";
        return m.defaultButton;
    }
};

inline std::filesystem::path benchDir() {
    if (const char* d = std::getenv("TOLVERA_BENCH_DIR"); d && *d) return std::filesystem::path(d) / "kuf-book";
    return std::filesystem::temp_directory_path() / "tolvera-bench-vat";
}

inline Date day(int n) {
    static const std::int32_t first = Date::fromYmd(2010, 1, 1)->dayNumber();
    return Date::fromDayNumber(first + n);
}

// Two years of invoices, entered in the order they come in, the five
// companies' records interleaved; each is received 0 to 20 days after its date.
inline void build(Station& st) {
    std::cerr << "building " << kRecords << " KUF records in " << benchDir() << " ...\n";
    Transaction t(st.KU);
    if (!t.active()) std::abort();
    const int perCompany = kRecords / kCompanies;
    for (int i = 0; i < perCompany; ++i) {
        for (int c = 1; c <= kCompanies; ++c) {
            st.KU.clear();
            st.KU.KU_PRE = c;
            st.KU.KU_RED = i + 1;
            st.KU.KU_RAJ = i % 3;
            st.KU.KU_TPF = 1;
            st.KU.KU_VRS = static_cast<std::uint8_t>(i % 7 == 0 ? 2 : 1);
            st.KU.KU_BRJ = "F-" + std::to_string(i);
            const int dad = std::max(0, static_cast<int>(static_cast<long long>(i) * 730 / perCompany) + i % 5 - 2);
            st.KU.KU_DAD = day(dad);
            st.KU.KU_DAO = day(dad + 1);
            st.KU.KU_DAP = day(dad + i % 21);
            st.KU.KU_DOB = (i * 31 + c) % 1000;
            const std::int64_t base = 10000 + (i + c) % 997 * 37;
            st.KU.KU_INP = Decimal::fromCents(base);
            st.KU.KU_IZN = Decimal::fromCents(base * 117 / 100);
            st.KU.KU_IUP = Decimal::fromCents(base * 17 / 100);
            st.KU.KU_UPO = st.KU.KU_IUP;
            st.KU.KU_UPN = Decimal::fromCents(i % 5);
            if (!st.KU.insert()) std::abort();
        }
    }
    if (!t.commit()) std::abort();
}


} // namespace tolvera::kufbook
