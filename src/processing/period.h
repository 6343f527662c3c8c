#pragma once
// The company and period a list, printout or return works on, and a guard
// that keeps a file open for the length of one run.
#include <cstdint>

#include "base/date.h"
#include "dictionary/file.h"

namespace tolvera {

struct Period {
    std::int32_t company = 0; // G1:W1_PRE
    Date from;                // G1:W1_DATOD, included
    Date to;                  // G1:W1_DATDO, included

    // The selection as the shared variables hold it now.
    static Period fromSelection();
    bool contains(Date d) const { return d >= from && d <= to; }
};

// Opens a file on the station for one run and closes it again; a window that
// has it open already only sees its open count go up and down.
class OpenForRun {
public:
    explicit OpenForRun(FileInstance& f) : f_(f) { f_.open(); }
    ~OpenForRun() { f_.close(); }
    OpenForRun(const OpenForRun&) = delete;
    OpenForRun& operator=(const OpenForRun&) = delete;

private:
    FileInstance& f_;
};

} // namespace tolvera
