// Four bookkeepers of an office writing the e-KUF of four companies at the
// same moment, each a tolvera-cli of its own on the same data (the same
// schema on the office server) and the same e-book folder: every run
// succeeds and writes its company's book whole.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/text.h"
#include "dictionary/station.h"
#include "support/files.h"
#include "support/run_cli.h"
#include "support/scripted_sink.h"
#include "support/server_run.h"
#include "support/system.h"
#include "support/temp_dir.h"

namespace tolvera::test {
namespace {

namespace fs = std::filesystem;

constexpr std::array<int, 4> kCompanies{21, 22, 23, 24};
constexpr int kRecords = 400; // each company's in March 2012

std::string taxNumber(int company) { return std::to_string(200000000000LL + company); }

void makeBooks(const fs::path& dir) {
    Station st(dir);
    st.PPO.open();
    st.PKO.open();
    st.KU.open();
    for (int p = 1; p <= 50; ++p) {
        st.PKO.clear();
        st.PKO.U3_SPA = p;
        st.PKO.U3_NPA = toCp1250("Dobavljač " + std::to_string(p)).value();
        st.PKO.U3_POB = std::to_string(400000000000LL + p);
        ASSERT_TRUE(st.PKO.insert());
    }
    Transaction t(st.KU);
    for (int c : kCompanies) {
        st.PPO.clear();
        st.PPO.U1_PRE = c;
        st.PPO.U1_NPR = toCp1250("Preduzeće " + std::to_string(c)).value();
        st.PPO.U1_POB = taxNumber(c);
        ASSERT_TRUE(st.PPO.insert());
        for (int r = 1; r <= kRecords; ++r) {
            st.KU.clear();
            st.KU.KU_PRE = c;
            st.KU.KU_RED = r;
            st.KU.KU_TPF = 1;
            st.KU.KU_VRS = 1;
            st.KU.KU_BRJ = std::to_string(r) + "/12";
            st.KU.KU_DAD = *Date::fromYmd(2012, 3, 1 + r % 28);
            st.KU.KU_DAP = st.KU.KU_DAD;
            st.KU.KU_DOB = 1 + r % 50;
            st.KU.KU_INP = Decimal::fromCents(10000 + r);
            st.KU.KU_IUP = Decimal::fromCents(1700);
            st.KU.KU_UPO = Decimal::fromCents(1700);
            st.KU.KU_IZN = Decimal::fromCents(11700 + r);
            ASSERT_TRUE(st.KU.insert());
        }
    }
    ASSERT_TRUE(t.commit());
}

TEST(CliConcurrentEbooks, FourCompaniesAtOnceAllSucceed) {
    if (const std::string why = withoutServer(); !why.empty()) GTEST_SKIP() << why;
    ScopedSink s;
    TempDir work, home;
    const fs::path folder = home / "Tolvera";
    setEnv("TOLVERA_FOLDER", folder.string());
    makeBooks(work.path());
    ASSERT_TRUE(s.sink.shown.empty());
    std::array<CliRun, kCompanies.size()> runs;
    std::vector<std::thread> at;
    for (std::size_t i = 0; i < kCompanies.size(); ++i)
        at.emplace_back([&, i] {
            runs[i] = runCli(work.path(), "ekuf --company " + std::to_string(kCompanies[i]) + " --from 01.03.2012 --to 31.03.2012 --file 1", 120);
        });
    for (auto& t : at) t.join();
    unsetEnv("TOLVERA_FOLDER");
    for (std::size_t i = 0; i < kCompanies.size(); ++i) {
        SCOPED_TRACE(kCompanies[i]);
        EXPECT_EQ(runs[i].code, 0) << runs[i].err;
        const std::string book = readBytes(folder / (taxNumber(kCompanies[i]) + "_1203_1_01.csv"));
        std::size_t lines = 0;
        for (std::size_t p = 0; (p = book.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
        EXPECT_EQ(lines, static_cast<std::size_t>(kRecords + 2)) << "header, the records, the totals";
        const std::size_t last = book.size() > 2 ? book.rfind("\r\n", book.size() - 3) : std::string::npos;
        EXPECT_TRUE(last != std::string::npos && book.compare(last + 2, 2, "3;") == 0) << "the totals last";
    }
}

} // namespace
} // namespace tolvera::test
