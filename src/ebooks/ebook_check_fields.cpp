/*
 * Keeps one rule per field for each kind of line, in tables that follow the order of the fields,
 * and judges one field at a time against its rule. A caller picks the table with headerRules,
 * invoiceRules or closingRules, then hands a field and its rule to fieldFault, which looks at
 * emptiness first, width second and form last. The form tests keep no state, so calls may come in
 * any order. An amount's value leaves through the optional pointer of fieldFault, in hundredths,
 * and centsText turns such a value back into text.
 */
#include "ebooks/ebook_check_fields.h"

#include <algorithm>

namespace tolvera::ebooks::check {

namespace {

// Widths in characters, which fieldFault compares with its `chars`. kNumber also caps the digits
// in plainNumber: ten of them, up to 9999999999, fit a 64-bit integer.
constexpr int kText = 100, kAmount = 25, kNumber = 10;

// Form::Any with width 0 makes fieldFault pass whatever the field holds, an empty one included, so
// the rules named here never come out of it.
constexpr FieldRule kKind{"vrsta reda", Form::Any, 0, Rule::LineKind, false, Rule::LineKind};
constexpr FieldRule kLinePeriod{"porezni period", Form::Any, 0, Rule::LinePeriod, false, Rule::LinePeriod};
constexpr FieldRule kSequence{"redni broj", Form::Number, kNumber, Rule::SequenceForm, false, Rule::SequenceForm};
constexpr FieldRule kType{"tip fakture", Form::InvoiceType, 0, Rule::InvoiceType, false, Rule::InvoiceType};
// Form::Text has no test of its own, so the width is the only thing that can fail.
constexpr FieldRule kNumberOf{"broj dokumenta", Form::Text, kText, Rule::TooLong, true, Rule::TooLong};
// Whether it may be empty depends on the type: a rule between fields.
constexpr FieldRule kDated{"datum dokumenta", Form::Date, 0, Rule::DateForm, true, Rule::DateForm};
// An empty date gives another rule than a malformed one, hence two different rules in this entry.
constexpr FieldRule kReceived{"datum prijema", Form::Date, 0, Rule::DateForm, false, Rule::ReceiptDateMissing};
constexpr FieldRule kName{"naziv partnera", Form::Text, kText, Rule::TooLong, true, Rule::TooLong};
constexpr FieldRule kSeat{"sjedište partnera", Form::Text, kText, Rule::TooLong, true, Rule::TooLong};
// Empty for a partner who is not registered: a warning.
constexpr FieldRule kTax{"PDV broj partnera", Form::TaxNumber, 0, Rule::PartnerTax, false, Rule::PartnerTaxMissing};
constexpr FieldRule kId{"JIB partnera", Form::IdNumber, 0, Rule::PartnerId, false, Rule::PartnerIdMissing};
// An amount that cannot be stated may be left empty.
constexpr FieldRule kAmountField{"iznos", Form::Amount, kAmount, Rule::AmountForm, true, Rule::AmountForm};
constexpr FieldRule kTotal{"zbir", Form::Amount, kAmount, Rule::AmountForm, true, Rule::AmountForm};
constexpr FieldRule kCount{"broj redova faktura", Form::Number, kNumber, Rule::CountForm, false, Rule::CountForm};

const FieldRule kHeader[] = {
    kKind,
    {"PDV broj obveznika", Form::TaxNumber, 0, Rule::TaxNumber, false, Rule::TaxNumber},
    {"porezni period", Form::Period, 0, Rule::Period, false, Rule::Period},
    {"vrsta knjige", Form::BookKind, 0, Rule::BookKind, false, Rule::BookKind},
    {"broj datoteke", Form::FileNumber, 0, Rule::FileNumber, false, Rule::FileNumber},
    {"datum kreiranja", Form::Date, 0, Rule::CreationDate, false, Rule::CreationDate},
    {"vrijeme kreiranja", Form::Time, 0, Rule::CreationTime, false, Rule::CreationTime},
};
// Ten fields, then eleven amounts. The rule of field k is found by position, k - 1, so inserting
// an entry moves the rules of the fields behind it.
const FieldRule kKif[] = {
    kKind, kLinePeriod, kSequence, kType, kNumberOf, kDated, kName, kSeat, kTax, kId,
    kAmountField, kAmountField, kAmountField, kAmountField, kAmountField, kAmountField,
    kAmountField, kAmountField, kAmountField, kAmountField, kAmountField,
};
// The receipt date, which kKif lacks, shifts the partner's fields by one: the tax number is field
// 10 here and field 9 there. Nine amounts follow.
const FieldRule kKuf[] = {
    kKind, kLinePeriod, kSequence, kType, kNumberOf, kDated, kReceived, kName, kSeat, kTax, kId,
    kAmountField, kAmountField, kAmountField, kAmountField, kAmountField,
    kAmountField, kAmountField, kAmountField, kAmountField,
};
const FieldRule kKifClosing[] = {
    kKind, kTotal, kTotal, kTotal, kTotal, kTotal, kTotal, kTotal, kTotal, kTotal, kTotal, kTotal, kCount,
};
const FieldRule kKufClosing[] = {
    kKind, kTotal, kTotal, kTotal, kTotal, kTotal, kTotal, kTotal, kTotal, kTotal, kCount,
};

static_assert(std::size(kHeader) == kHeaderFields);
// These catch a dropped or added entry, but not two entries swapped.
static_assert(std::size(kKif) == 21 && std::size(kKuf) == 20);
static_assert(std::size(kKifClosing) == 13 && std::size(kKufClosing) == 11);

bool digit(char c) { return c >= '0' && c <= '9'; }
// Both characters must already be known to be digits inside the text; the callers test that first.
int twoDigits(std::string_view s, std::size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool timeOfDay(std::string_view s) {
    if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
    for (std::size_t i : {0, 1, 3, 4, 6, 7})
        if (!digit(s[i])) return false;
    // The last time to pass is 23:59:59; 24:00:00 and a leap second such as 23:59:60 fail.
    return twoDigits(s, 0) < 24 && twoDigits(s, 3) < 60 && twoDigits(s, 6) < 60;
}

bool invoiceType(std::string_view s) { return s.size() == 2 && s[0] == '0' && s[1] >= '1' && s[1] <= '5'; }

// Digits without a leading zero (but "0" itself).
bool plainDigits(std::string_view s) {
    // Thus "0" and "10" pass, while "007" and an empty text fail.
    if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
    for (char c : s)
        if (!digit(c)) return false;
    return true;
}

} // namespace

std::span<const FieldRule> headerRules() { return kHeader; }
std::span<const FieldRule> invoiceRules(const EbookFormat& book) {
    // A kind other than '2' gets the KUF table. The spans look at static arrays, so they do not
    // expire.
    if (book.kind == '2') return kKif;
    return kKuf;
}
std::span<const FieldRule> closingRules(const EbookFormat& book) {
    if (book.kind == '2') return kKifClosing;
    return kKufClosing;
}

bool isoDay(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!digit(s[i])) return false;
    // The year is joined from two pairs: "2024" is 20 * 100 + 24.
    const int y = twoDigits(s, 0) * 100 + twoDigits(s, 2), m = twoDigits(s, 5), d = twoDigits(s, 8);
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be in range before it indexes kDays. Year 0000 is refused.
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    // 2024-02-29 and 2000-02-29 pass, 1900-02-29 does not.
    return d <= (m == 2 && leapYear(y) ? 29 : kDays[m - 1]);
}

bool periodForm(std::string_view s) {
    if (!isDigits(s, 4)) return false;
    const int m = twoDigits(s, 2);
    return m >= 1 && m <= 12;
}

bool plainNumber(std::string_view s, std::int64_t& v) {
    // On a refusal v keeps its old value.
    if (s.size() > static_cast<std::size_t>(kNumber) || !plainDigits(s)) return false;
    v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return true;
}

bool amountValue(std::string_view s, Cents& cents) {
    // Set before the tests, so a refused amount leaves 0.
    cents = 0;
    if (s.empty() || s == "0.00") return true; // most amounts of a line
    const bool negative = s[0] == '-';
    if (negative) s.remove_prefix(1);
    // The shortest form is "0.00". The length is tested once the minus is gone, and it keeps the
    // index of the point inside the text.
    if (s.size() < 4 || s[s.size() - 3] != '.') return false;
    const std::string_view whole = s.substr(0, s.size() - 3), decimals = s.substr(s.size() - 2);
    if (!plainDigits(whole) || !digit(decimals[0]) || !digit(decimals[1])) return false;
    // Up to 18 digits in 64 bits, the rest (an amount of 25 characters) in 128.
    std::uint64_t low = 0;
    std::size_t i = 0;
    for (; i < whole.size() && i < 18; ++i) low = low * 10 + static_cast<unsigned>(whole[i] - '0');
    cents = static_cast<Cents>(low);
    for (; i < whole.size(); ++i) cents = cents * 10 + (whole[i] - '0');
    // For "-1234.56" the whole part is 1234, so this gives 1234 * 100 + 56 = 123456, and the minus
    // makes it -123456.
    cents = cents * 100 + twoDigits(decimals, 0);
    if (negative) cents = -cents;
    return true;
}

std::string centsText(Cents c) {
    const bool negative = c < 0;
    unsigned __int128 v = negative ? static_cast<unsigned __int128>(-c) : static_cast<unsigned __int128>(c);
    std::string s;
    // The digits come out last first and are turned round at the end. The loop goes on until four
    // characters are there, so 5 grows as "5", "50.", "50.0" and ends as "0.05".
    do {
        s += static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
        if (s.size() == 2) s += '.';
    } while (v || s.size() < 4);
    if (negative) s += '-';
    std::reverse(s.begin(), s.end());
    return s;
}

std::optional<FieldFault> fieldFault(const FieldRule& r, std::string_view v, std::size_t chars, Cents* amount) {
    if (v.empty()) {
        // An empty amount counts as 0; for another form `amount` is left alone.
        if (amount && r.form == Form::Amount && r.emptyPasses) *amount = 0;
        if (r.emptyPasses || r.form == Form::Any) return std::nullopt;
        return FieldFault{r.empty};
    }
    // The width comes before the form, so a sequence number of eleven digits is TooLong and not
    // SequenceForm.
    if (r.width > 0 && chars > static_cast<std::size_t>(r.width)) return FieldFault{Rule::TooLong, r.width};
    bool ok = true;
    std::int64_t n;
    Cents c;
    switch (r.form) {
    case Form::Any:
    case Form::Text: break;
    case Form::TaxNumber: ok = isDigits(v, 12); break;
    case Form::IdNumber: ok = isDigits(v, 13); break;
    case Form::Period: ok = periodForm(v); break;
    case Form::BookKind: ok = v == "1" || v == "2"; break;
    case Form::FileNumber: ok = isDigits(v, 2); break;
    case Form::Date: ok = isoDay(v); break;
    case Form::Time: ok = timeOfDay(v); break;
    case Form::Number: ok = plainNumber(v, n); break;
    case Form::InvoiceType: ok = invoiceType(v); break;
    case Form::Amount:
        ok = amountValue(v, c);
        // Written only for a value of the form; otherwise the caller's variable keeps what it
        // held.
        if (ok && amount) *amount = c;
        break;
    }
    if (ok) return std::nullopt;
    return FieldFault{r.bad};
}

} // namespace tolvera::ebooks::check
