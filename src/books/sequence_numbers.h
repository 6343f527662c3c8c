#pragma once
// Sequence numbers of a company's book records: the last one on file, the
// one after it, and whether the company's options have new records
// numbered for the bookkeeper.
#include <cstdint>
#include <optional>
#include <string>

#include "dictionary/file.h"
#include "dictionary/records/kifped.h"
#include "dictionary/records/kufped.h"
#include "dictionary/records/opcije.h"

namespace tolvera::books {

enum class Book { Kuf, Kif };

// The highest sequence number among the company's records; nullopt when it
// has none (or the book can't be read, after the file layer's message).
// One positioning on the book's primary key, whatever the book's size.
std::optional<std::int32_t> lastSequenceNumber(File<KUFPED>& ku, std::int32_t company);
std::optional<std::int32_t> lastSequenceNumber(File<KIFPED>& ki, std::int32_t company);

// Whether the company's options number the book's new records: OP_OPC1
// (KUF) or OP_OPC2 (KIF) is 1. A company without an options record
// numbers by hand, as one whose option is 2 ("Ručno") or not chosen.
bool numbersAutomatically(File<OPCIJE>& opc, std::int32_t company, Book book);

// The most a sequence number entry shows ("N_8").
inline constexpr std::int32_t kMaxSequenceNumber = 99'999'999;

// The number after `last`, 1 when there is none; nullopt when it would not
// fit the entry's eight digits.
std::optional<std::int32_t> nextSequenceNumber(std::optional<std::int32_t> last);

} // namespace tolvera::books

namespace tolvera::books {
struct Outcome;

// Entering the business unit of a rapid-entry window: the company becomes
// the program's chosen one (G1:W1_PRE), the company's list is shown from
// its last row, and with automatic numbering `sequence` takes the number
// after the company's last one. Otherwise `sequence` stays as typed.
void unitEntered(File<KUFPED>& ku, File<OPCIJE>& opc, std::int32_t company, std::int32_t& sequence, Outcome& o);
void unitEntered(File<KIFPED>& ki, File<OPCIJE>& opc, std::int32_t company, std::int32_t& sequence, Outcome& o);

// Whether an invoice has what its record is filed under: the company and a
// sequence number. Otherwise `o` goes back to the first one missing
// (`companyField`, `sequenceField`) with its message.
bool hasItsKey(std::int32_t company, std::int32_t sequence, std::string companyField, std::string sequenceField, Outcome& o);

} // namespace tolvera::books
