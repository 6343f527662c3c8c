#pragma once
// A printed book (KIF, KUF, its domestic and its import part) as a sheet:
// the records the printout prints, in its order, under the columns of the
// printed book, with its totals row and, for the imports, the import costs.
#include <cstdint>
#include <filesystem>
#include <string>

#include "processing/book_printouts.h"

namespace tolvera {
class Station;
}

namespace tolvera::sheets {

struct SheetResult {
    bool written = false;
    std::int64_t rows = 0; // records in the sheet
    std::string message;   // why not, in Bosnian, when not written
};

SheetResult writeBookSheet(Station& st, BookPrintout book, const PrintoutSettings& s,
                           const std::filesystem::path& file);

} // namespace tolvera::sheets
