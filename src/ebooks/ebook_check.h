#pragma once
// The check of an e-KIF or e-KUF file before it is handed in: its name, its
// structure, its header, every invoice line and the closing line, by the
// rules of the tax administration's portal. The writers share the forms
// below, so that what they warn about on a record is what the check finds
// in its line.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ebooks/ebook_encoding.h"

namespace tolvera::ebooks {

// Where the fields of each book's lines are; fields count from 1.
struct EbookFormat {
    char kind;          // '1' e-KUF, '2' e-KIF: the header's field 4 and the name's _1_/_2_
    const char* name;   // "e-KUF"
    int invoiceFields;  // fields of an invoice line
    int receiptDate;    // the e-KUF's date of receipt; 0 in the e-KIF
    int partnerName, partnerSeat, partnerTax, partnerId;
    int firstAmount;    // the amounts run from here to the last field
    int amounts;
    int closingFields;  // "3", one total per amount, the count
};
constexpr int kHeaderFields = 7;
constexpr int kDocumentNumber = 5, kDocumentDate = 6;
const EbookFormat& kifFormat();
const EbookFormat& kufFormat();
// nullptr for a kind other than '1' and '2'.
const EbookFormat* formatOf(char kind);

// The portal takes at most this many bytes in one file.
constexpr std::uintmax_t kMaxFileBytes = 5u * 1024 * 1024;

// The forms of the format, on Windows-1250 text.
bool isDigits(std::string_view s, std::size_t n);
inline bool taxNumberForm(std::string_view s) { return isDigits(s, 12); }
inline bool idNumberForm(std::string_view s) { return isDigits(s, 13); }
// A text the code page cannot have: a byte Windows-1250 leaves undefined,
// or a letter written in UTF-8 ("č" as the two bytes C4 8D).
enum class TextFault : std::uint8_t { None, NotCp1250, Utf8 };
TextFault textFault(std::string_view cp1250);

enum class Severity : std::uint8_t { Error, Warning };

enum class Rule : std::uint8_t {
    // the file as a whole and its lines
    EmptyFile, FileName, FileTooLarge, Utf8Bom, LfOnly, LoneCr, NoFinalLineEnd, EmptyLine, LineTooLong,
    NotUtf8, NotCp1250, Utf8Text, FirstNotHeader, HeaderNotFirst, LastNotClosing, ClosingNotLast, LineKind,
    UnknownBook, FieldCount, ExtraFields, TooLong,
    // the header
    TaxNumber, TaxNumberVsName, Period, PeriodVsName, BookKind, BookKindVsName, FileNumber, FileNumberVsName,
    CreationDate, CreationTime,
    // an invoice line
    LinePeriod, SequenceForm, Sequence, InvoiceType, CustomsNumber, CustomsDate, DocumentDateMissing,
    ReceiptDateMissing, DateForm, PartnerTax, PartnerTaxMissing, PartnerId, PartnerIdMissing, AmountForm,
    // the closing line
    Total, CountForm, Count,
};

struct Finding {
    Severity severity;
    Rule rule;
    std::int64_t line; // from 1; 0 for the file as a whole
    int field;         // from 1; 0 for the line as a whole
    std::string value; // as the file has it, in UTF-8, control bytes as \x1b, a long one cut (see shownValue)
    std::string expected; // what the rule expected, where it can say
    char book = 0;        // '1' supplier, '2' buyer, 0 partner: the word for the partner
};

struct CheckReport {
    bool read = false;         // false: the file could not be read, see readError
    std::string readError;
    const EbookFormat* book = nullptr; // the kind found, nullptr when unknown
    std::int64_t lines = 0, invoiceLines = 0;
    std::vector<Finding> findings; // errors first; each severity in order of line and field
    std::int64_t errors = 0, warnings = 0; // all found, also those past kMaxKept
};

// At most this many findings are kept; the counts go on.
constexpr std::size_t kMaxKept = 100000;
// A line longer than this is no line of an e-book; it is reported and skipped.
constexpr std::size_t kMaxLine = 1 << 20;

// The whole file, one line after another. `encoding` is the text's
// character set: UTF-8 as the portal reads it, or Windows-1250 for a file
// of the old form.
CheckReport checkEbook(const std::filesystem::path& file, EbookEncoding encoding = EbookEncoding::Utf8);

// A field's bytes as a finding shows them: in UTF-8, each control byte and
// each byte that is not text of `encoding` as \xNN, at most kShownChars
// characters followed by "… (N znakova)".
constexpr std::size_t kShownChars = 60;
std::string shownValue(std::string_view bytes, EbookEncoding encoding);

// "Greška u redu 4, polje 10 "123456789012": identifikacioni broj partnera
// mora imati 13 cifara". `record`, when not empty, follows the line number
// ("red 4 (Redni broj KIF-a 5)").
std::string describe(const Finding& f, const std::string& record = {});
// "1 greška", "2 greške", "5 grešaka"; "1 upozorenje", "2 upozorenja".
std::string errorCount(std::int64_t n);
std::string warningCount(std::int64_t n);
// "1 red", "2 reda", "5 redova".
std::string lineCount(std::int64_t n);

} // namespace tolvera::ebooks
