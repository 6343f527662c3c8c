#pragma once
// The names of the e-books' fields, as a bookkeeper reads them, and the kind
// of value each holds: for a workbook of an e-book's lines.
#include <span>

#include "ebooks/ebook_check.h"

namespace tolvera::ebooks {

enum class FieldValue {
    Number,    // a code or count: 1, 17
    Period,    // YYMM: 1203
    TwoDigits, // 01
    Text,
    Date,      // yyyy-mm-dd
    Amount,    // -1234.56
};

struct EbookColumn {
    const char* name; // UTF-8
    FieldValue value;
};

// The seven fields of the header line.
std::span<const EbookColumn> headerColumns();
// The fields of an invoice line of the book (21 in the e-KIF, 20 in the e-KUF).
std::span<const EbookColumn> invoiceColumns(const EbookFormat& book);

} // namespace tolvera::ebooks
