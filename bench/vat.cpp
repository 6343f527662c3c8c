// The VAT return of March 2022 on the office's books (office.h), beside the
// best SQL of the same selection on the same files (the company's KIF
// records dated in the month, its KUF records received in the month, the
// responsible person), in the two forms of Limit below.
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

// Every value of a result row out of SQLite, as the VAT return must check
// each; returns the sum of the whole numbers, so nothing is left unread.
std::int64_t touchRow(sqlite3_stmt* s) {
    std::int64_t sum = 0;
    const int n = sqlite3_column_count(s);
    for (int i = 0; i < n; ++i) {
        sqlite3_value* v = sqlite3_column_value(s, i);
        sum += sqlite3_value_type(v) == SQLITE_INTEGER ? sqlite3_value_int64(v) : sqlite3_value_bytes(v);
    }
    return sum;
}

// The limit, in two forms. `rows`: the same records as the return takes
// (the company's KIF dated in the month, its KUF received in it), each with
// every value stepped out of SQLite, the sums made as they come: what the
// return must do at least, since it checks every value it reads. Otherwise
// SQLite's own sums over the same selection, which read only the summed
// columns and check nothing.
class Limit {
public:
    explicit Limit(bool rows) : db_("KUFPED"), rows_(rows) {
        const auto dir = office::books();
        sql::exec(db_.get(), ("ATTACH '" + (dir / "KIFPED.sqlite").string() + "' AS kif").c_str());
        sql::exec(db_.get(), ("ATTACH '" + (dir / "KONROB.sqlite").string() + "' AS kon").c_str());
        const std::string kifWhere = " FROM kif.KIFPED WHERE KI_PRE = ?1 AND KI_DAD BETWEEN ?2 AND ?3";
        const std::string kufWhere = " FROM KUFPED WHERE KU_PRE = ?1 AND KU_DAP BETWEEN ?2 AND ?3";
        if (rows) {
            kif_ = db_.prepare("SELECT *" + kifWhere);
            kuf_ = db_.prepare("SELECT *" + kufWhere);
        } else {
            kif_ = db_.prepare("SELECT count(*), sum(KI_IZI), sum(KI_OSP), sum(KI_OSN), sum(KI_IPO), sum(KI_IPN), sum(KI_IPD),"
                               " sum(KI_IFB), sum(KI_IRS), sum(KI_IDB)" + kifWhere);
            kuf_ = db_.prepare("SELECT count(*), sum(KU_INP), sum(KU_IUP), sum(KU_UPN), sum(iif(KU_VRS = 2, KU_INP, 0)),"
                               " sum(iif(KU_VRS = 2, KU_IUP, 0))" + kufWhere);
        }
        person_ = db_.prepare("SELECT * FROM kon.KONROB WHERE KON_PRE = ?1");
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
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                if (rows_) {
                    ++taken;
                    sum += touchRow(s);
                } else {
                    taken += sqlite3_column_int64(s, 0);
                    sum += touchRow(s);
                }
            }
            sqlite3_reset(s);
            if (rc != SQLITE_DONE) return -1;
        }
        sqlite3_bind_int(person_, 1, company);
        if (sqlite3_step(person_) == SQLITE_ROW) sum += touchRow(person_);
        sqlite3_reset(person_);
        return taken;
    }

private:
    office::RawDb db_;
    bool rows_;
    sqlite3_stmt *kif_ = nullptr, *kuf_ = nullptr, *person_ = nullptr;
};

void BM_VatReturn(benchmark::State& state) {
    const std::int32_t company = static_cast<std::int32_t>(state.range(0));
    const bool rows = state.range(1) == 1;
    Window w;
    Limit limit(rows);
    const VatReturnRequest req{company, 1, office::measuredFrom(), office::measuredTo()};
    std::int64_t real = 0, best = 0, sum = 0;
    const auto& shape = office::kCompanies[static_cast<std::size_t>(company - 11)];
    bench::sideBySide(
        state,
        "VAT return of March 2022, company of " + std::to_string(shape.kuf) + " KUF and " + std::to_string(shape.kif) +
            " KIF records, vs " + (rows ? "every value of the rows" : "SQLite's sums"),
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
BENCHMARK(BM_VatReturn)
    ->ArgsProduct({{office::kSmall, office::kMiddle, office::kLarge}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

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
        if (c.what.find("every value") == std::string::npos) continue;
        if (c.what.find("of 10000 KUF") != std::string::npos) small = &c;
        if (c.what.find("of 1000000 KUF") != std::string::npos) large = &c;
    }
    if (small && large) std::printf("VAT return: the large company's month / the small one's = %.2f\n", large->realMs / small->realMs);
    benchmark::Shutdown();
    return 0;
}
