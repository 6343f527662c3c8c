#pragma once
// The selection arguments of the commands that read a company's books for a
// period: --company, --from and --to, and for an e-book run --file.
#include <cstdint>
#include <optional>
#include <string>

#include "cli/options.h"
#include "ebooks/ebooks.h"

namespace tolvera {
class Station;
}

namespace tolvera::cli {

// Sets G1's company and period from the options; false after the message
// of bad arguments (exit code 2).
bool selectPeriod(const std::string& name, const std::string& usage, Options& opt);

// Whether company `code` is in PPODAC. When it is not, says so with the
// message of the electronic books window, which names the code, and the
// command writes nothing (exit code 1).
bool companyKnown(const std::string& name, Station& st, std::int32_t code);

// selectPeriod and the file number: the parameters of an e-book run;
// nullopt after the message of bad arguments.
std::optional<EbookParams> ebookRun(const std::string& name, const std::string& usage, Options& opt);

} // namespace tolvera::cli
