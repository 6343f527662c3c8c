#pragma once
// The lines of an e-KIF or e-KUF run, handed one by one to where they go:
// the e-book's work file and submission file (FormiranjeEKIF and
// FormiranjeEKUF), or a workbook for review. Either way the same records
// in the same order give the same lines, with the same warnings.
#include <string>

#include "ebooks/ebook_forms.h"
#include "ebooks/ebooks.h"

namespace tolvera {
class Station;
}

namespace tolvera::ebooks {

struct RunStart;

enum class LineKind { Header, Invoice, Closing };

class LineSink {
public:
    virtual ~LineSink() = default;
    // The run has read its selection, fetched the company and taken its
    // time; false, after its message, stops it.
    virtual bool begin(const RunStart& run) = 0;
    // One line, in file order; false, after its message, stops the run.
    virtual bool add(const Line& line, LineKind kind) = 0;
    // A read error cut the walk short; no closing line follows. `reason`
    // is the Bosnian text.
    virtual void broken(const std::string& reason) = 0;
    // After the closing line.
    virtual void end() = 0;
    // The most bytes of one file, and the bytes a line takes in it with its
    // line end; 0 for a destination that takes any number of lines.
    virtual std::uintmax_t limit() const { return 0; }
    virtual std::uintmax_t bytes(const Line&) const { return 0; }
    // The lines after this go to the file of number `number`, whose header
    // comes next; false, after its message, stops the run.
    virtual bool nextFile(int number) {
        (void)number;
        return true;
    }
};

// The lines of the selection G1 (company, period) and file number p.W1_BRD.
// `result` counts the invoice lines (p.onLine sees each) and keeps what the
// check of a written file needs of the run.
void ekifLines(Station& st, const EbookParams& p, LineSink& sink, EbookResult& result);
void ekufLines(Station& st, const EbookParams& p, LineSink& sink, EbookResult& result);

} // namespace tolvera::ebooks
