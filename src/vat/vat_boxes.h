#pragma once
// The boxes of the VAT return form: their numbers, their labels as the form
// prints them, and the return's figure in each. The printed return and the
// workbook of the return take them from here.
#include <array>
#include <optional>
#include <vector>

#include "base/decimal.h"
#include "dictionary/records/pdvprv.h"
#include "vat/vat_printout.h"

namespace tolvera {

struct VatBox {
    int number;
    std::array<const char*, 3> label; // its lines (UTF-8); nullptr after the last
    std::size_t lines() const { return label[2] ? 3 : label[1] ? 2 : 1; }
};

// Box 11, 12, ... 80 of the form.
const VatBox& vatBox(int number);

// The form's sections and the boxes in each, in the order of the form.
struct VatSection {
    const char* title;  // "I.  Isporuke i nabavke (svi iznosi iskazani bez PDV-a)"
    const char* right;  // the title of the right column, where the bar has one; nullptr otherwise
    std::vector<int> boxes;
};
const std::vector<VatSection>& vatSections();

// The figure of box `number` in the return: a stored box, or box 61 or 71
// computed for the printout. Box 80 has none (it is marked by hand).
std::optional<Decimal> vatBoxValue(int number, const PDVPRV& r, const VatPrintValues& v);

} // namespace tolvera
