#pragma once
// The check of an e-book right after a writer wrote it. Its findings are
// shown after the writer's own messages; each is told with the record behind
// its line. An error the writer had warned about is a fault of the books or
// the master data; one it had not warned about is a fault of the program.
#include <string>
#include <vector>

#include "ebooks/ebook_check.h"
#include "ebooks/ebooks.h"

namespace tolvera::ebooks {

struct WrittenCheck {
    bool ran = false;          // false when no file was written
    std::vector<CheckReport> reports; // one per file written, in order
    CheckReport report;        // the first file's
    // What to show, one message a line: the summary first, then every
    // finding, then what to do about errors.
    std::vector<std::string> messages;
    bool errors = false;       // the file holds an error (or could not be read back)
    bool programFault = false; // an error the writer did not warn about
};

// For the CLI and the electronic books window, after FormiranjeEKIF or
// FormiranjeEKUF returned `result`.
WrittenCheck checkWrittenEbook(const EbookResult& result);

} // namespace tolvera::ebooks
