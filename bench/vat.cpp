// `tolvera-cli pdv`, the VAT return of March 2022 on the office's books
// (office.h), a process as the user runs it, beside its limit, a process
// too (bench/limit/vat_limit.c): SQLite's own sums over both books (the
// company's KIF records dated in the month, its KUF records received in
// it) and the responsible person, printed as the same record, byte for
// byte. The limit reads only the summed columns and checks nothing; the
// program checks every value it reads, counts the records, and checks that
// each box holds its sum.
//
// The KUF side is selected by the date of receipt: the month of a company
// with 10^4 KUF records and of one with 10^6 should cost about the same.
//
// TOLVERA_BENCH_CLI names another tolvera-cli to measure (an older build).
#include <fstream>
#include <sstream>

#include "office.h"
#include "side_by_side.h"
#include "support/process.h"

namespace {

using namespace tolvera;
namespace fs = std::filesystem;

std::string cli() {
    const char* c = std::getenv("TOLVERA_BENCH_CLI");
    return c && *c ? c : TOLVERA_CLI;
}

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_VatReturn(benchmark::State& state) {
    const std::int32_t company = static_cast<std::int32_t>(state.range(0));
    const auto& shape = office::kCompanies[static_cast<std::size_t>(company - 11)];
    const std::string c = std::to_string(company), from = office::measuredFrom().dmy(), to = office::measuredTo().dmy();
    const fs::path real = office::books() / "pdv-real.csv", limit = office::books() / "pdv-limit.csv";
    bench::sideBySide(
        state,
        "VAT return of March 2022, company of " + std::to_string(shape.kuf) + " KUF and " + std::to_string(shape.kif) +
            " KIF records",
        [&] {
            return bench::runProcess(cli(), {"pdv", "--company", c, "--office", "1", "--from", from, "--to", to}, office::books(), real)
                       .exitCode == 0;
        },
        [&] { return bench::runProcess(VAT_LIMIT, {c, "1", from, to}, office::books(), limit).exitCode == 0; });
    if (contents(real) != contents(limit)) state.SkipWithError("the return and its limit printed different records");
}
BENCHMARK(BM_VatReturn)->Arg(office::kSmall)->Arg(office::kMiddle)->Arg(office::kLarge)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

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
