#pragma once
// The lines an e-KIF or e-KUF would hold, as a sheet: the header line's
// fields, then one row per invoice line under the format's field names, and
// the closing line's totals and count. The e-book itself is not written.
#include <filesystem>

#include "ebooks/ebooks.h"
#include "sheets/book_sheet.h"

namespace tolvera {
class Station;
}

namespace tolvera::sheets {

// `kind` is '2' for the e-KIF, '1' for the e-KUF; the selection is G1's, as
// for the writers. The writers' warnings go through the error manager.
SheetResult writeEbookSheet(Station& st, char kind, const EbookParams& p, const std::filesystem::path& file);

} // namespace tolvera::sheets
