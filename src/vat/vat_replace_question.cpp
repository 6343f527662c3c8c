/*
 * Builds the question as text, one line per stored amount with the old and the new figure, then
 * the office and the responsible person. It only reads the two returns; asking the user and
 * replacing the record are left to the caller.
 */
#include "vat/vat_replace_question.h"

#include <sstream>

#include "base/pictures.h"
#include "base/text.h"

namespace tolvera {

namespace {

struct Box {
    const char* number;
    const char* label;
    // A pointer to member lets one table row read the same field from both returns.
    Dec<6> PDVPRV::*field;
};

// Only amounts stored in the record can be listed, so the computed boxes 61 and 71 are absent.
const Box kBoxes[] = {
    {"11", "Isporuke", &PDVPRV::PDV_ILP},
    {"12", "Vrijednost izvoza", &PDVPRV::PDV_VIZ},
    {"13", "Isporuke oslobođene PDV", &PDVPRV::PDV_VOP},
    {"21", "Nabavke", &PDVPRV::PDV_ULP},
    {"22", "Vrijednost uvoza", &PDVPRV::PDV_VUZ},
    {"23", "Nabave od poljoprivrednika", &PDVPRV::PDV_IPP},
    {"32", "PDV krajnja potrošnja FBiH", &PDVPRV::PDV_IFB},
    {"33", "PDV krajnja potrošnja RS", &PDVPRV::PDV_IRS},
    {"34", "PDV krajnja potrošnja DB", &PDVPRV::PDV_IDB},
    {"41", "PDV na ulaze od obveznika", &PDVPRV::PDV_UP1},
    {"42", "PDV na uvoz", &PDVPRV::PDV_UP2},
    {"43", "Paušalna naknada", &PDVPRV::PDV_UP3},
    {"51", "PDV obračunat na izlaze", &PDVPRV::PDV_IZP},
};

} // namespace

std::string replaceQuestion(const PDVPRV& old, const PDVPRV& fresh) {
    const Picture amount = Picture::parse("n-15`2");
    std::ostringstream out;
    out << "Za preduzeće " << fresh.PDV_PRE << " već postoji PDV prijava.\n\n";
    out << "Polje: stara  ->  nova\n";
    for (const Box& b : kBoxes) {
        // The star depends on the amounts, not on their formatted text: 100 against 120 gives
        // "100,00  ->  120,00  *", and equal amounts get no star.
        const Decimal o = old.*b.field, n = fresh.*b.field;
        out << b.number << "  " << b.label << ":  " << trimBoth(amount.format(o)) << "  ->  " << trimBoth(amount.format(n))
            << (o == n ? "" : "  *") << '\n';
    }
    // The office and the person are shown without a star even when they differ.
    out << "Reg.broj PU:  " << old.PDV_BRJ << "  ->  " << fresh.PDV_BRJ << '\n';
    out << "Odgovorna osoba:  " << old.PDV_OSB.utf8() << "  ->  " << fresh.PDV_OSB.utf8() << "\n\n";
    out << "Zamijeniti staru prijavu novom?";
    return out.str();
}

} // namespace tolvera
