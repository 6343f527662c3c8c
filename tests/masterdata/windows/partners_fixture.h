#pragma once
// Partners and their payment terms in a fresh data folder: records put in
// through a station of the test's own, and read back as tolvera-cli
// exports them.
#include <map>
#include <string>
#include <vector>

#include "dictionary/csv_format.h"
#include "masterdata/windows/procedures.h"
#include "shell/windows/window_fixture.h"
#include "support/run_cli.h"

namespace tolvera::test {

struct Partner {
    std::int32_t code = 0, country = 0, region = 0, municipality = 0;
    const char* name = "";
    const char* town = "";
    const char* giro = "";
};

class PartnersTest : public WindowTest {
protected:
    void SetUp() override {
        registerMasterdataWindows();
        WindowTest::SetUp();
    }

    void add(const Partner& p) {
        auto& f = data().PKO;
        f.open();
        f.clear();
        f.U3_SPA = p.code;
        f.U3_DRZ = p.country;
        f.U3_SRE = p.region;
        f.U3_OPS = p.municipality;
        f.U3_NPA = *toCp1250(p.name);
        f.U3_MPA = *toCp1250(p.town);
        f.U3_ZIR = p.giro;
        ASSERT_TRUE(f.insert());
        f.close();
    }
    void addTerms(std::int32_t partner, std::int32_t buyerDays, std::int32_t supplierDays, std::int64_t rateCents) {
        auto& f = data().KOM;
        f.open();
        f.clear();
        f.KOM_SPA = partner;
        f.KOM_VAL = buyerDays;
        f.KOM_VA1 = supplierDays;
        f.KOM_STP = Decimal::fromCents(rateCents);
        ASSERT_TRUE(f.insert());
        f.close();
    }
    std::int64_t records(FileInstance& f) {
        f.open();
        std::int64_t n = f.records();
        f.close();
        return n;
    }

    // `tolvera-cli export LABEL` of the data folder: one map of field name
    // to value per record, in primary-key order.
    std::vector<std::map<std::string, std::string>> exported(const std::string& label) {
        CliRun r = runCli(dir.path(), "export " + label);
        EXPECT_EQ(r.code, 0) << r.err;
        std::vector<std::map<std::string, std::string>> rows;
        CsvReader in(r.out);
        std::vector<std::string> header, values;
        if (!in.next(header)) return rows;
        while (in.next(values)) {
            std::map<std::string, std::string> row;
            for (std::size_t i = 0; i < header.size() && i < values.size(); ++i) row[header[i]] = values[i];
            rows.push_back(std::move(row));
        }
        return rows;
    }
};

} // namespace tolvera::test
