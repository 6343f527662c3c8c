/*
 * Lets tests of partners and payment terms write records straight into the tables, without going
 * through a form. Set-up registers the masterdata windows before the base fixture starts. Each
 * helper then opens its table, clears the record, fills it, inserts it and closes the table again.
 */
#pragma once
// Partners and their payment terms in a fresh data folder: records put in
// through a station of the test's own.
#include "masterdata/windows/procedures.h"
#include "shell/windows/window_fixture.h"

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
        // The rate comes in hundredths, so 1250 is stored as 12.50 and -325 as -3.25.
        f.KOM_STP = Decimal::fromCents(rateCents);
        ASSERT_TRUE(f.insert());
        f.close();
    }
};

} // namespace tolvera::test
