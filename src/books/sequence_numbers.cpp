/*
 * Finds the number a new book record should get and hands it to the entry windows. `unitEntered`
 * picks the book, `proposeAfterLast` asks the options record whether to number at all, and only
 * then is the last number searched and raised by one. The searches work in the record buffers of
 * the files passed in and overwrite them, so typed values must be kept elsewhere.
 */
#include "books/sequence_numbers.h"

#include "books/entry_outcome.h"
#include "dictionary/selection.h"

namespace tolvera::books {

namespace {
// The company's records lie together under the primary key (company,
// sequence number): from the company's place, the first record before it
// in reverse order is its last.
template <class R, class Pre, class Red>
std::optional<std::int32_t> lastOf(File<R>& f, Key<R> key, Pre pre, Red red, std::int32_t company) {
    f.clear();
    f.*pre = company;
    f.setFrom(key, 1);
    // With records (3,1), (3,7) and (4,1), company 3 lands on (3,7) and gets 7. A company without
    // records lands on another company's record or on none, hence the comparison after the step.
    if (!f.previous() || f.*pre != company) return std::nullopt;
    return f.*red;
}
} // namespace

std::optional<std::int32_t> lastSequenceNumber(File<KUFPED>& ku, std::int32_t company) {
    return lastOf(ku, KUFPED::KeyKUKPRED, &KUFPED::KU_PRE, &KUFPED::KU_RED, company);
}

std::optional<std::int32_t> lastSequenceNumber(File<KIFPED>& ki, std::int32_t company) {
    return lastOf(ki, KIFPED::KeyKIFPREDUZECE, &KIFPED::KI_PRE, &KIFPED::KI_RED, company);
}

bool numbersAutomatically(File<OPCIJE>& opc, std::int32_t company, Book book) {
    opc.clear();
    opc.OP_PRE = company;
    if (!opc.fetch(OPCIJE::KeyPRERED)) return false;
    return (book == Book::Kuf ? opc.OP_OPC1 : opc.OP_OPC2) == 1;
}

std::optional<std::int32_t> nextSequenceNumber(std::optional<std::int32_t> last) {
    if (!last) return 1;
    // Tested before adding, so the sum can neither outgrow the entry nor overflow. 41 gives 42, 0
    // and -5 give 1, 99,999,999 gives nothing.
    if (*last >= kMaxSequenceNumber) return std::nullopt;
    // (below 1 only from an import: the entry shows no sign)
    return *last < 1 ? 1 : *last + 1;
}

namespace {
template <class R>
void proposeAfterLast(File<R>& book, File<OPCIJE>& opc, Book which, std::int32_t company, std::int32_t& sequence,
                      Outcome& o) {
    // The chosen company and the move to the list's end apply to numbering by hand too, so they
    // come before the early returns, which leave `sequence` untouched.
    G1.W1_PRE = company;
    o.listToEnd = true;
    if (!numbersAutomatically(opc, company, which)) return;
    const auto next = nextSequenceNumber(lastSequenceNumber(book, company));
    if (!next) {
        o.messages.push_back("Redni broj poslije " + std::to_string(kMaxSequenceNumber) +
                             " se ne može dati automatski; upišite ga.");
        return;
    }
    sequence = *next;
    o.redraw = true;
}
} // namespace

void unitEntered(File<KUFPED>& ku, File<OPCIJE>& opc, std::int32_t company, std::int32_t& sequence, Outcome& o) {
    proposeAfterLast(ku, opc, Book::Kuf, company, sequence, o);
}

void unitEntered(File<KIFPED>& ki, File<OPCIJE>& opc, std::int32_t company, std::int32_t& sequence, Outcome& o) {
    proposeAfterLast(ki, opc, Book::Kif, company, sequence, o);
}

bool hasItsKey(std::int32_t company, std::int32_t sequence, std::string companyField, std::string sequenceField, Outcome& o) {
    // The company is tested first and only one message is given; 0 and negative numbers count as
    // missing.
    if (company <= 0) o.back("Preduzeće mora biti unešeno", std::move(companyField));
    else if (sequence <= 0) o.back("Redni broj mora biti unešen", std::move(sequenceField));
    else return true;
    return false;
}

} // namespace tolvera::books
