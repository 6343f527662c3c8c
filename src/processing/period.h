#pragma once
// The company and period a list, printout or return works on, a guard that
// keeps a file open for the length of one run, and the two walks over one
// company's records that the lists, printouts and the VAT return make.
#include <cstdint>
#include <string>
#include <string_view>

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

// The two walks below read one state of the file from their first record to
// their last (a ReadSnapshot). They return true when they reached the end of
// the company's records or `row` stopped them, and false when a read error
// ended them (the engine has shown its message): what was handed over is
// then only part of the records, and no total, printout or return may be
// made of it.

// The company's records dated in the period, in the order of `key`, whose
// first two components are the company (`company`) and the date (`date`).
// Each is read into `f` and handed to `row`, which returns false to stop.
template <class R, class Row>
[[nodiscard]] bool forEachDated(File<R>& f, Key<R> key, std::int32_t R::*company, Date R::*date, const Period& p,
                                Row&& row) {
    OpenForRun open(f);
    ReadSnapshot snapshot(f); // one state of the book from the first record to the last
    if (!snapshot.active()) return false;
    f.*company = p.company;
    f.*date = p.from;
    // Company and date only: every ordinal of the first day is included.
    f.setFrom(key, 2);
    while (f.next()) {
        if (f.*company != p.company || f.*date > p.to) return true;
        if (!row(static_cast<const R&>(f))) return true;
    }
    return !f.readFailed();
}

// The company's records whose `date` lies in the period, in the order of
// `key`, whose first component is the company (`company`): for a selection
// by a date that no key holds (the KUF's date of receipt), which the
// database makes. Each is read into `f` and handed to `row`, which returns
// false to stop.
template <class R, class Row>
[[nodiscard]] bool forEachOfCompanyIn(File<R>& f, Key<R> key, std::int32_t R::*company, Date R::*date, const Period& p,
                                      Row&& row) {
    OpenForRun open(f);
    ReadSnapshot snapshot(f);
    if (!snapshot.active()) return false;
    f.*company = p.company;
    f.setWithin(key, 1, date, p.from, p.to);
    while (f.next())
        if (!row(static_cast<const R&>(f))) return true;
    return !f.readFailed();
}

// What a walk over a list handed over, and whether a read error cut it short.
struct ListWalk {
    std::int64_t rows = 0;   // records handed to `row`
    bool readFailed = false; // true: not every listed record was read
};

// The reason in a refusal after a read error in the book file `file`:
// "čitanje knjige <file> je prekinuto greškom".
std::string bookReadBroken(std::string_view file);

} // namespace tolvera
