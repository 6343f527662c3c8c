// The VAT return of March 2022 on the office's books (office.h), beside its
// limit: the best SQL of the same selection on the same files, the sums
// made by SQLite itself (the company's KIF records dated in the month, its
// KUF records received in the month, split by kind of purchase, and the
// responsible person).
//
// The KUF side is selected by the date of receipt: the month of a company
// with 10^4 KUF records and of one with 10^6 should cost about the same.
#include "office.h"
#include "side_by_side.h"
#include "vat/vat_return.h"

namespace {

using namespace tolvera;

// What the window holds open while it computes.
struct Window {
    Station st{office::books()};
    Window() {
        st.KI.open();
        st.KU.open();
        st.KON2.open();
        st.PDV.open();
        st.PPO.open();
        st.REG2.open();
    }
};

class Limit {
public:
    Limit() : db_("KUFPED") {
        const auto dir = office::books();
        sql::exec(db_.get(), ("ATTACH '" + (dir / "KIFPED.sqlite").string() + "' AS kif").c_str());
        sql::exec(db_.get(), ("ATTACH '" + (dir / "KONROB.sqlite").string() + "' AS kon").c_str());
        kif_ = db_.prepare(
            "SELECT count(*), sum(KI_IZI), sum(KI_OSP), sum(KI_OSN), sum(KI_IPO), sum(KI_IPN), sum(KI_IPD), sum(KI_IFB),"
            " sum(KI_IRS), sum(KI_IDB) FROM kif.KIFPED WHERE KI_PRE = ?1 AND KI_DAD BETWEEN ?2 AND ?3");
        kuf_ = db_.prepare(
            "SELECT count(*), sum(KU_INP), sum(KU_IUP), sum(KU_UPN), sum(iif(KU_VRS = 2, KU_INP, 0)), sum(iif(KU_VRS = 2, KU_IUP, 0))"
            " FROM KUFPED WHERE KU_PRE = ?1 AND KU_DAP BETWEEN ?2 AND ?3");
        person_ = db_.prepare("SELECT KON_ODG FROM kon.KONROB WHERE KON_PRE = ?1");
    }
    ~Limit() {
        for (auto* s : {kif_, kuf_, person_}) sqlite3_finalize(s);
    }
    // Returns the records taken, as the window's counter shows them.
    std::int64_t run(std::int32_t company, std::int64_t& sum) {
        std::int64_t taken = 0;
        for (auto* s : {kif_, kuf_}) {
            sqlite3_bind_int(s, 1, company);
            sqlite3_bind_int(s, 2, office::measuredFrom().dayNumber());
            sqlite3_bind_int(s, 3, office::measuredTo().dayNumber());
            if (sqlite3_step(s) != SQLITE_ROW) return -1;
            taken += sqlite3_column_int64(s, 0);
            for (int i = 1; i < sqlite3_column_count(s); ++i) sum += sqlite3_column_int64(s, i);
            sqlite3_reset(s);
        }
        sqlite3_bind_int(person_, 1, company);
        if (sqlite3_step(person_) == SQLITE_ROW) sum += sqlite3_column_bytes(person_, 0);
        sqlite3_reset(person_);
        return taken;
    }

private:
    office::RawDb db_;
    sqlite3_stmt *kif_ = nullptr, *kuf_ = nullptr, *person_ = nullptr;
};

void BM_VatReturn(benchmark::State& state) {
    const std::int32_t company = static_cast<std::int32_t>(state.range(0));
    Window w;
    Limit limit;
    const VatReturnRequest req{company, 1, office::measuredFrom(), office::measuredTo()};
    std::int64_t real = 0, best = 0, sum = 0;
    const auto& shape = office::kCompanies[static_cast<std::size_t>(company - 11)];
    bench::sideBySide(
        state,
        "VAT return of March 2022, company of " + std::to_string(shape.kuf) + " KUF and " + std::to_string(shape.kif) + " KIF records",
        [&] {
            VatComputation c = computeVatReturn(w.st, req);
            real = c.counter;
            benchmark::DoNotOptimize(c.record.PDV_ULP);
            return c.ok();
        },
        [&] {
            best = limit.run(company, sum);
            return best >= 0;
        });
    benchmark::DoNotOptimize(sum);
    if (real != best) state.SkipWithError("the return and the limit took different numbers of records");
    state.counters["records"] = static_cast<double>(real);
}
BENCHMARK(BM_VatReturn)->Arg(office::kSmall)->Arg(office::kMiddle)->Arg(office::kLarge)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    office::books();
    benchmark::RunSpecifiedBenchmarks();
    bench::printSummary();
    const auto& all = bench::compared();
    const bench::Compared *small = nullptr, *large = nullptr;
    for (const auto& c : all) {
        if (c.what.find("of 10000 KUF") != std::string::npos) small = &c;
        if (c.what.find("of 1000000 KUF") != std::string::npos) large = &c;
    }
    if (small && large) std::printf("VAT return: the large company's month / the small one's = %.2f\n", large->realMs / small->realMs);
    benchmark::Shutdown();
    return 0;
}
