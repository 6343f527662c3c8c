/*
 * Keeps the form's fixed wording in two tables, label lines by box number and box numbers by
 * section, and maps a box number to its figure. A caller walks the sections, looks up each
 * number's label with vatBox and its figure with vatBoxValue. The number is the only link between
 * the three, so a new box has to be entered in each place. An unknown number throws in vatBox but
 * gives an empty result in vatBoxValue.
 */
#include "vat/vat_boxes.h"

#include <stdexcept>

namespace tolvera {

namespace {

// Fill the label lines from the front: lines() tests the third entry first, so a gap before it
// would still count as three lines and hand a nullptr to the drawing code.
const VatBox kBoxes[] = {
    {11, {"Isporuke (uključujući i one u", "izvan poslovne svrhe)", "osim onih u poljima 12 i 13:"}},
    {12, {"Vrijednost izvoza:", nullptr, nullptr}},
    {13, {"Isporuke oslobođenje plaćanja PDV:", nullptr, nullptr}},
    {21, {"SVE nabave osim onih u", "poljima 22 i 23:", nullptr}},
    {22, {"Vrijednost uvoza:", nullptr, nullptr}},
    {23, {"Vrijednost nabave od", "poljprivrednika:", nullptr}},
    {32, {"Federaciji BiH ", nullptr, nullptr}},
    {33, {"Republici Srpskoj", nullptr, nullptr}},
    {34, {"Brčko distriktu", nullptr, nullptr}},
    {41, {"Od registriranih obveznika PDV-a", "osim iznosa u poljima 42 i 43:", nullptr}},
    {42, {"PDV na uvoz:", nullptr, nullptr}},
    {43, {"Paušalna naknada za", "poljoprivrednike:", nullptr}},
    {51, {"PDV obračunat na izlaze", "(dobra i usluge)", nullptr}},
    {61, {"Ulazni PDV", "(ukupno)", nullptr}},
    {71, {"Iznos PDV-a za uplatu povrat", "Ralika polja 51 i 61", nullptr}},
    {80, {"Zahtijev za povrat", "ako želite povrat", "80 obilježite sa 'X'"}},
};

} // namespace

const VatBox& vatBox(int number) {
    for (const VatBox& b : kBoxes)
        if (b.number == number) return b;
    throw std::out_of_range("no box " + std::to_string(number) + " on the VAT return form");
}

// Built on the first call and shared afterwards. The printed page picks sections by position 0, 1
// and 2, so reordering them moves titles there.
const std::vector<VatSection>& vatSections() {
    static const std::vector<VatSection> kSections = {
        {"I.  Isporuke i nabavke (svi iznosi iskazani bez PDV-a)", nullptr, {11, 12, 13, 21, 22, 23}},
        {"II.  Izlazni PDV", "Ulazni PDV", {41, 42, 43, 51, 61, 71, 80}},
        {"III.  PODATCI O KRAJNJOJ POTROŠNJI", nullptr, {32, 33, 34}},
    };
    return kSections;
}

std::optional<Decimal> vatBoxValue(int number, const PDVPRV& r, const VatPrintValues& v) {
    switch (number) {
    case 11: return r.PDV_ILP;
    case 12: return r.PDV_VIZ;
    case 13: return r.PDV_VOP;
    case 21: return r.PDV_ULP;
    case 22: return r.PDV_VUZ;
    case 23: return r.PDV_IPP;
    case 32: return r.PDV_IFB;
    case 33: return r.PDV_IRS;
    case 34: return r.PDV_IDB;
    case 41: return r.PDV_UP1;
    case 42: return r.PDV_UP2;
    case 43: return r.PDV_UP3;
    case 51: return r.PDV_IZP;
    case 61: return v.W1_UZP;
    case 71: return v.W1_RAP;
    default: return std::nullopt;
    }
}

} // namespace tolvera
