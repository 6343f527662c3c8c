#pragma once
// The controls the book windows declare again and again: entries with
// their tips, amounts named by width and decimal sign, the invoice types
// and the check box of an advance invoice.
#include <initializer_list>
#include <string>
#include <vector>

#include "base/pictures.h"
#include "shell/windows/form.h"

namespace tolvera::books {

using Mark = Picture::Mark;

// The picture of an amount of `width` positions with a leading minus and
// two decimals: Mark::Comma 1.234,56, Mark::Point 1,234.56.
std::string amountPicture(int width, Mark mark);

kit::FormControl entry(std::string prompt, std::string field, std::string picture, std::string tip, bool beside = false);
kit::FormControl amount(std::string prompt, std::string field, int width, Mark mark, std::string tip, bool beside = false);
kit::FormControl options(std::string prompt, std::string field, std::vector<std::string> choices, std::string tip,
                         bool beside = false);
kit::FormControl check(std::string prompt, std::string field, std::string tip, bool beside = false);
// The controls, each in the frame titled `box`.
std::vector<kit::FormControl> inBox(std::string box, std::vector<kit::FormControl> controls);

// The radio texts of the invoice types 1 to 5.
const std::vector<std::string>& kufTypes();
const std::vector<std::string>& kifTypes();
// The kinds of purchase 1 and 2.
const std::vector<std::string>& purchaseKinds();

} // namespace tolvera::books

namespace tolvera::books {
// The form's entries as wide as their pictures, not stretched over the
// form's width.
void fitEntries(kit::FormWindow& form);
// A form opened for viewing keeps these choices live (the radios and check
// boxes of the invoice), though nothing it shows can be saved.
void keepChoicesLive(kit::FormWindow& form, std::initializer_list<const char*> fields);
} // namespace tolvera::books
