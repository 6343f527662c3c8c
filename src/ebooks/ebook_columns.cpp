/*
 * Describes the fields of the header line and of both books' invoice lines in constant tables. A
 * row's place is the field's place in the line: index 0 is field 1, so rows must not be reordered
 * for looks. The two functions hand out spans over these static arrays, which stay valid for the
 * whole run and are not the caller's to free.
 */
#include "ebooks/ebook_columns.h"

namespace tolvera::ebooks {

namespace {

using V = FieldValue;

const EbookColumn kHeader[] = {
    {"Vrsta sloga", V::Number},   {"Poreski broj obveznika", V::Text}, {"Porezni period", V::Period},
    {"Vrsta knjige", V::Number},  {"Broj datoteke", V::TwoDigits},     {"Datum kreiranja", V::Date},
    {"Vrijeme kreiranja", V::Text},
};

// Amounts fill fields 11 to 21. Tax numbers are Text because the twelve zeros of an import or
// export would shrink to 0 as a number.
const EbookColumn kKif[] = {
    {"Vrsta sloga", V::Number},
    {"Porezni period", V::Period},
    {"Redni broj", V::Number},
    {"Tip fakture", V::TwoDigits},
    {"Broj fakture ili JCI", V::Text},
    {"Datum fakture ili JCI", V::Date},
    {"Naziv kupca", V::Text},
    {"Sjedište kupca", V::Text},
    {"PDV broj kupca", V::Text},
    {"Identifikacioni broj kupca", V::Text},
    {"Iznos fakture sa PDV", V::Amount},
    {"Interna faktura za vanposlovne svrhe", V::Amount},
    {"Izvozne isporuke", V::Amount},
    {"Ostale isporuke oslobođene PDV", V::Amount},
    {"Osnovica, kupci obveznici PDV", V::Amount},
    {"PDV, kupci obveznici PDV", V::Amount},
    {"Osnovica, kupci koji nisu obveznici PDV", V::Amount},
    {"PDV, kupci koji nisu obveznici PDV", V::Amount},
    {"PDV neobveznika, Federacija BiH", V::Amount},
    {"PDV neobveznika, Republika Srpska", V::Amount},
    {"PDV neobveznika, Brčko distrikt", V::Amount},
};

// The receipt date in field 7 has no counterpart in the e-KIF and moves the partner's fields one
// place on: the tax number is field 10 here, 9 there. Amounts fill fields 12 to 20.
const EbookColumn kKuf[] = {
    {"Vrsta sloga", V::Number},
    {"Porezni period", V::Period},
    {"Redni broj", V::Number},
    {"Tip fakture", V::TwoDigits},
    {"Broj fakture ili JCI", V::Text},
    {"Datum fakture ili JCI", V::Date},
    {"Datum prijema", V::Date},
    {"Naziv dobavljača", V::Text},
    {"Sjedište dobavljača", V::Text},
    {"PDV broj dobavljača", V::Text},
    {"Identifikacioni broj dobavljača", V::Text},
    {"Iznos bez PDV", V::Amount},
    {"Iznos sa PDV", V::Amount},
    {"Paušalna naknada", V::Amount},
    {"Ulazni PDV ukupno", V::Amount},
    {"Ulazni PDV koji se može odbiti", V::Amount},
    {"Ulazni PDV koji se ne može odbiti", V::Amount},
    {"Neodbivi PDV, Federacija BiH", V::Amount},
    {"Neodbivi PDV, Republika Srpska", V::Amount},
    {"Neodbivi PDV, Brčko distrikt", V::Amount},
};

// A row added or dropped stops the build; two rows swapped do not.
static_assert(std::size(kHeader) == kHeaderFields);
static_assert(std::size(kKif) == 21 && std::size(kKuf) == 20, "the invoice lines of the e-KIF and e-KUF");

} // namespace

std::span<const EbookColumn> headerColumns() { return kHeader; }

std::span<const EbookColumn> invoiceColumns(const EbookFormat& book) {
    // Any kind but '2' gets the e-KUF columns, with no error, so the caller must know the book
    // beforehand.
    if (book.kind == '2') return kKif;
    return kKuf;
}

} // namespace tolvera::ebooks
