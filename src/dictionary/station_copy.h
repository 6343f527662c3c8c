#pragma once
// Moving an office: every keyed file of one data source copied into
// another, a data folder's files into a server database or back.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/data_source.h"

namespace tolvera {

struct CopyOutcome {
    std::vector<std::pair<std::string, std::int64_t>> copied; // label, records, as copied
    std::vector<std::string> refused; // target files that hold records: nothing was copied
    std::string failure;              // why the copy stopped after `copied` ("" when it did not)
    bool ok() const { return refused.empty() && failure.empty(); }
};

// The files a copy takes: every keyed file of the dictionary, in
// alphabetical order (not the in-memory PDVPRV nor the e-books' text files).
std::vector<std::string> copiedLabels();

// Copies every keyed file of `from` into `to`. First every source file is
// opened and every target file looked at: when any target holds records,
// they are named in `refused` and nothing is written. Then file by file,
// each in one transaction on the target: its records in the order they
// were added to the source, so that equal keys keep their order in every
// key, each value checked as it is read. `copied` is called after each
// file. A file of a data folder that is not there holds no records: it is
// neither made in the source nor in the target.
CopyOutcome copyStation(const DataSource& from, const DataSource& to,
                        const std::function<void(const std::string& label, std::int64_t records)>& copied);

} // namespace tolvera
