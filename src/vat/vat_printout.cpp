/*
 * Walks the stored returns in company order and hands each to a callback with its company, tax
 * office and computed values. forEachVatPage looks up the two related records, lets vatPrintValues
 * derive the texts and boxes 61 and 71, and then calls the callback. Reading goes through a
 * snapshot of PDVPRV. A failed read or a figure too wide for its box stops the whole run with a
 * message, while a related record that is simply absent leaves blanks.
 */
#include "vat/vat_printout.h"

#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "processing/period.h"

namespace tolvera {

Str<35> postalLine(const PPODAC& c) {
    std::string s(c.U1_PBR.view());
    s += "  ";
    s += c.U1_MPR.view();
    return Str<35>(s);
}

std::array<char, 12> taxNumberCells(const PPODAC& c) {
    std::array<char, 12> cells;
    cells.fill(' ');
    std::string_view pob = c.U1_POB.view();
    // Both limits matter: a 9-character number leaves the last three cells blank, and a
    // 13-character one loses its last character.
    for (std::size_t i = 0; i < cells.size() && i < pob.size(); ++i) cells[i] = pob[i];
    return cells;
}

Str<30> periodLine(Date from, Date to) {
    return Str<30>(from.dmy() + ". -  " + to.dmy() + ".");
}

std::optional<std::string> vatPrintValues(const PDVPRV& r, const PPODAC& company, Date from, Date to,
                                          VatPrintValues& out) {
    // Summed as Decimal, not in the field type, so that a total too wide for the box can still be
    // checked. Three inputs that fit 11 digits may add up to 12.
    Decimal uzp = Decimal(r.PDV_UP1) + r.PDV_UP2 + r.PDV_UP3;
    // With PDV_IZP 100 and inputs of 60, 30 and 20, box 61 is 110 and box 71 is -10.
    Decimal rap = Decimal(r.PDV_IZP) - uzp;
    auto refuse = [&](int box, Decimal v) {
        return "PDV prijava preduzeća " + std::to_string(r.PDV_PRE) + " nije odštampana: iznos u polju " +
               std::to_string(box) + " je " + v.plain() + " i ne stane u polje od " +
               std::to_string(Dec<6>::kDigits) + " cifara.";
    };
    // Both checks come before the first write to out, so a refusal leaves it as it was.
    if (!uzp.fits(Dec<6>::kDigits)) return refuse(61, uzp);
    if (!rap.fits(Dec<6>::kDigits)) return refuse(71, rap);
    out.W1_MEPOS = postalLine(company);
    out.BR = taxNumberCells(company);
    out.W1_PERIOD = periodLine(from, to);
    out.W1_UZP = uzp;
    out.W1_RAP = rap;
    return std::nullopt;
}

VatPrintSettings VatPrintSettings::fromSelection() {
    return VatPrintSettings{G1.W1_DATOD.load(), G1.W1_DATDO.load(), G1.W1_DAT.load(), G1.W1_DAP.load()};
}

VatPrintResult forEachVatPage(Station& st, const VatPrintSettings& s, const std::function<bool(const VatPage&)>& page) {
    VatPrintResult res;
    OpenForRun pdv(st.PDV), ppo(st.PPO), reg(st.REG2);
    const char* const readBroken =
        "PDV prijave nisu odštampane: čitanje tabele PDVPRV je prekinuto greškom, pa štampa ne bi bila potpuna.";
    // Declared after the openings, so it is released before the tables are closed.
    ReadSnapshot snapshot(st.PDV); // the returns as they are at the start
    if (!snapshot.active()) {
        res.refusal = readBroken;
        return res;
    }
    st.PDV.set(PDVPRV::KeyPDVPRED);
    while (st.PDV.next()) {
        const PDVPRV ret = st.PDV.rec();
        // Declared inside the loop, as is the office below: when the fetch finds nothing, the page
        // shows blanks and not the company of the previous return.
        PPODAC company;
        st.PPO.U1_PRE = ret.PDV_PRE;
        if (st.PPO.fetch(PPODAC::KeyU1_PRE)) company = st.PPO.rec();
        REGURED office;
        st.REG2.REG_BRJ = ret.PDV_BRJ;
        if (st.REG2.fetch(REGURED::KeyREGBROJ)) office = st.REG2.rec();
        // A company or office that can't be read is not a missing one.
        if (st.PPO.readFailed() || st.REG2.readFailed()) {
            VatPrintResult refused;
            refused.refusal = std::string("PDV prijave nisu odštampane: čitanje ") +
                              (st.PPO.readFailed() ? "preduzeća iz PPODAC" : "poreske uprave iz REGURED") +
                              " je prekinuto greškom, pa štampa ne bi bila tačna.";
            return refused;
        }

        VatPrintValues values;
        if (auto why = vatPrintValues(ret, company, s.from, s.to, values)) {
            // Unlike the read errors, this refusal keeps the count of pages already handed over.
            res.refusal = *why;
            return res;
        }
        if (!page(VatPage{ret, company, office, values, s})) {
            res.cancelled = true;
            return res;
        }
        ++res.pages;
    }
    // The loop ends in the same way at the last record and on a read error; only this test tells
    // them apart.
    if (st.PDV.readFailed()) {
        // The pages so far are not every return: none of them is printed.
        VatPrintResult refused;
        refused.refusal = readBroken;
        return refused;
    }
    return res;
}

} // namespace tolvera
