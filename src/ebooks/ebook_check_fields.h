#pragma once
// The one table of the check's field rules: for every field of every kind
// of line, its form, its width and what an empty field means. The rules
// between fields (the header against the name, the sequence, the totals)
// are the check's own (ebook_check.cpp).
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ebooks/ebook_check.h"

namespace tolvera::ebooks::check {

enum class Form : std::uint8_t {
    Any,         // checked by a rule between fields
    TaxNumber,   // 12 digits
    IdNumber,    // 13 digits
    Period,      // YYMM of a real month
    BookKind,    // 1 or 2
    FileNumber,  // two digits
    Date,        // yyyy-mm-dd, a real day
    Time,        // hh:mm:ss
    Number,      // a plain number: digits, no leading zero
    InvoiceType, // 01 to 05
    Text,        // any text of the width
    Amount,      // -1234.56: no grouping, a point, two decimals
};

struct FieldRule {
    const char* name; // for a reader of the table
    Form form;
    int width;        // at most this many characters; 0: the form's own
    Rule bad;         // a value of another form, or too wide when `bad` is no width rule
    bool emptyPasses; // an empty field is right (else: `empty`, or `bad` when that is the same)
    Rule empty;
};

// The fields of each kind of line, in order: field k is rules[k - 1].
std::span<const FieldRule> headerRules();
std::span<const FieldRule> invoiceRules(const EbookFormat& book);
std::span<const FieldRule> closingRules(const EbookFormat& book);

using Cents = __int128;

// The finding a field gives by its rule alone, if any: the rule and, for
// a field too wide, its width. `chars` is the field's width in characters. An amount of the
// form leaves its value in `amount` (an empty one 0).
struct FieldFault {
    Rule rule;
    int width = 0; // the width a field too wide passed; 0 for another rule
};
std::optional<FieldFault> fieldFault(const FieldRule& r, std::string_view value, std::size_t chars,
                                     Cents* amount = nullptr);

// The value forms the rules between fields need as well.
bool isoDay(std::string_view s);
bool periodForm(std::string_view s);
// A plain number, at most `width` digits.
bool plainNumber(std::string_view s, std::int64_t& v);

// An amount of the form; its value in hundredths. Empty is 0.
bool amountValue(std::string_view s, Cents& cents);
std::string centsText(Cents c);

} // namespace tolvera::ebooks::check
