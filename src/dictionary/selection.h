#pragma once
// The program-wide selection variables: one set for the whole program, read
// and written from any window or worker thread. A value chosen in one window
// is the starting value in the next.
#include <atomic>
#include <cstdint>

#include "base/date.h"

namespace tolvera {

struct SelectionVariables {
    std::atomic<std::int32_t> W1_PRE{0};   // company
    std::atomic<Date> W1_DATOD{Date{}};     // first day of the period
    std::atomic<Date> W1_DATDO{Date{}};     // last day of the period
    std::atomic<std::int32_t> W1_BRSTR{1}; // first page number of a book printout
    std::atomic<std::int32_t> W1_ODBRI{1}; // first serial number of a book printout
    std::atomic<std::int32_t> W1_BRC{0};   // copies to print
    std::atomic<Date> W1_DAT{Date{}};       // VAT return: deliver by
    std::atomic<Date> W1_DAP{Date{}};       // VAT return: handed in on

    // Back to the values of a fresh start.
    void reset();
};

extern SelectionVariables G1;

} // namespace tolvera
