#pragma once
// The VAT return as a sheet: the taxpayer and period as the form names
// them, then each section's boxes with their numbers, labels and amounts.
#include <filesystem>

#include "sheets/book_sheet.h"
#include "vat/vat_printout.h"

namespace tolvera::sheets {

SheetResult writeVatSheet(const VatPage& page, const std::filesystem::path& file);

} // namespace tolvera::sheets
