#pragma once
// The CSV file of a KUF book that the import benchmarks read (import.cpp
// into the data folder, server.cpp into the office server), written once
// into the folder "import" of TOLVERA_BENCH_DIR (default: a folder in the
// temporary directory) and kept.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "base/date.h"

namespace kufcsv {

namespace fs = std::filesystem;
using namespace tolvera;

inline fs::path root() {
    fs::path d = [] {
        if (const char* e = std::getenv("TOLVERA_BENCH_DIR"); e && *e) return fs::path(e) / "import";
        return fs::temp_directory_path() / "tolvera-bench-import";
    }();
    fs::create_directories(d);
    return d;
}

inline std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// The KUF book of an office: twenty companies entered over five years, every
// field filled, invoice numbers with Bosnian letters now and then. (The
// shape is in the file's name: change it with the shape.)
inline const fs::path& csvFile(int records) {
    static std::map<int, fs::path> made;
    if (auto it = made.find(records); it != made.end()) return it->second;
    const fs::path p = root() / ("kuf-1-" + std::to_string(records) + ".csv");
    if (!fs::exists(p)) {
        std::cerr << "writing " << p << " ...\n";
        std::ofstream out(p.string() + ".part", std::ios::binary);
        out << "KU_PRE;KU_RAJ;KU_RED;KU_TPF;KU_BRJ;KU_VRS;KU_VPR;KU_DAD;KU_DAO;KU_DAP;KU_JCI;KU_DJC;KU_DAU;KU_DOB;"
               "KU_INP;KU_IZN;KU_IZP;KU_IUP;KU_UPO;KU_UPN;KU_IFB;KU_IRS;KU_IDB;KU_ICA;KU_PRZ1;KU_ZAT;KU_OST;KU_AKC;KU_PRV\r\n";
        const int days = 5 * 365;
        std::string line;
        for (int i = 0; i < records; ++i) {
            const std::uint64_t h = mix(static_cast<std::uint64_t>(i));
            const int company = 1 + i % 20;
            const int day = static_cast<int>(static_cast<long long>(i) * days / records);
            const Date dad = Date::fromDayNumber(Date::fromYmd(2019, 1, 1)->dayNumber() + day);
            const Date dap = Date::fromDayNumber(dad.dayNumber() + static_cast<int>((h >> 8) % 20));
            auto dmy = [](Date d) {
                char b[16];
                std::snprintf(b, sizeof b, "%02d.%02d.%04d", d.day(), d.month(), d.year());
                return std::string(b);
            };
            const bool jci = (h >> 16) % 50 == 0;
            const long long cents = 1000 + static_cast<long long>((h >> 20) % 500000000);
            char amounts[512];
            std::snprintf(amounts, sizeof amounts, "%lld.%02lld;%lld.%02lld;0.00;%lld.%02lld;%lld.%02lld;0.00;0.00;0.00;0.00;%s",
                          cents / 100, cents % 100, (cents * 117 / 100) / 100, (cents * 117 / 100) % 100, (cents * 17 / 100) / 100,
                          (cents * 17 / 100) % 100, (cents * 17 / 100) / 100, (cents * 17 / 100) % 100,
                          jci ? "12.50;3.00;0.00;1.10;0.00;0.40" : "0.00;0.00;0.00;0.00;0.00;0.00");
            line = std::to_string(company) + ";" + std::to_string((h >> 28) % 4) + ";" + std::to_string(i / 20 + 1) +
                   ";" + (jci ? "4" : "1") + ";" + ((h >> 30) % 7 == 0 ? "Račun " : "R-") + std::to_string((h >> 32) % 100000) +
                   "/" + std::to_string(19 + day / 365) + ";" + (jci ? "2" : "1") + ";1;" + dmy(dad) + ";" + dmy(dap) + ";" +
                   dmy(dap) + ";" + (jci ? "C-" + std::to_string((h >> 40) % 99999) : "") + ";" + (jci ? dmy(dad) : "") + ";;" +
                   std::to_string(1 + (h >> 44) % 3000) + ";" + amounts + "\r\n";
            out << line;
        }
        out.close();
        fs::rename(p.string() + ".part", p);
    }
    return made[records] = p;
}

} // namespace kufcsv
