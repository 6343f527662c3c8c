/*
 * Sums one company's entries in both books over a period, turns the sums into the boxes of a
 * return and stores it. runVatReturn calls computeVatReturn, which feeds VatSums record by record
 * and passes the totals to buildVatReturn; only a complete result goes on to PDVPRV. An existing
 * return is reported back, and replaceVatReturn is the separate step that overwrites it. Cancel,
 * refusal and read errors leave before the table is written.
 */
#include "vat/vat_return.h"

#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "processing/kif_processing.h"
#include "processing/period.h"

namespace tolvera {

VatReturnRequest VatReturnRequest::fromSelection(std::int32_t office) {
    return VatReturnRequest{G1.W1_PRE.load(), office, G1.W1_DATOD.load(), G1.W1_DATDO.load()};
}

void VatSums::addKif(const KIFPED& r) {
    IZI += r.KI_IZI;
    OSP += r.KI_OSP;
    OSN += r.KI_OSN;
    IPO += r.KI_IPO;
    IPN += r.KI_IPN;
    IPD += r.KI_IPD;
    IFB += r.KI_IFB;
    IRS += r.KI_IRS;
    IDB += r.KI_IDB;
}

// An import is added to the general sums and to the import sums, and buildVatReturn subtracts it
// again. A domestic purchase of 100 and an import of 40 give INP 140 and importINP 40, so box 21
// is 100 and box 22 is 40. UPN is not split by kind.
void VatSums::addKuf(const KUFPED& r) {
    INP += r.KU_INP;
    IUP += r.KU_IUP;
    UPN += r.KU_UPN;
    if (r.KU_VRS == 2) {
        importINP += r.KU_INP;
        importIUP += r.KU_IUP;
    }
}

namespace {
std::string returnReadBroken(const char* file) {
    return "PDV prijava nije formirana: " + bookReadBroken(file) + ", pa ne bi bila potpuna.";
}

std::string boxTooLarge(int box, const char* field, Decimal v) {
    return "PDV prijava nije formirana: iznos u polju " + std::to_string(box) + " (" + field + ") je " + v.plain() +
           " i ne stane u polje od " + std::to_string(Dec<6>::kDigits) + " cifara.";
}
} // namespace

// Works in two passes over one table: first it checks that the values fit, then it copies them
// into the record. The number and field name in a row serve the refusal message, and the member
// pointer serves the copy, so a row must keep all of them matched.
std::optional<std::string> buildVatReturn(const VatSums& s, std::int32_t company, std::int32_t office,
                                          std::string_view person, PDVPRV& out) {
    struct Box {
        int number;
        const char* field;
        Dec<6> PDVPRV::*member;
        Decimal value;
    };
    // OSP counts twice on purpose of the formulas: it is part of box 11 and also box 13 by itself.
    // With OSN 1000, IPN 200 and OSP 50, box 11 is 1250 and box 13 is 50.
    const Box boxes[] = {
        {11, "PDV_ILP", &PDVPRV::PDV_ILP, s.OSN + s.IPN + s.OSP},
        {12, "PDV_VIZ", &PDVPRV::PDV_VIZ, s.IZI},
        {13, "PDV_VOP", &PDVPRV::PDV_VOP, s.OSP},
        {51, "PDV_IZP", &PDVPRV::PDV_IZP, s.IPO + s.IPD},
        {32, "PDV_IFB", &PDVPRV::PDV_IFB, s.IFB},
        {33, "PDV_IRS", &PDVPRV::PDV_IRS, s.IRS},
        {34, "PDV_IDB", &PDVPRV::PDV_IDB, s.IDB},
        {21, "PDV_ULP", &PDVPRV::PDV_ULP, s.INP - s.importINP},
        {22, "PDV_VUZ", &PDVPRV::PDV_VUZ, s.importINP},
        // 23 and 43 are filled in by hand when needed.
        {23, "PDV_IPP", &PDVPRV::PDV_IPP, Decimal{}},
        // The non-deductible VAT of every purchase, imports included, lowers box 41.
        {41, "PDV_UP1", &PDVPRV::PDV_UP1, s.IUP - s.importIUP - s.UPN},
        {42, "PDV_UP2", &PDVPRV::PDV_UP2, s.importIUP},
        {43, "PDV_UP3", &PDVPRV::PDV_UP3, Decimal{}},
    };
    // The first box in table order that is too wide names the refusal. Checking here keeps the
    // assignments below within the width of the fields.
    for (const Box& b : boxes)
        if (!b.value.fits(Dec<6>::kDigits)) return boxTooLarge(b.number, b.field, b.value);

    // Filled as a separate record and copied to out at the end, so fields not set here have their
    // defaults and not leftovers from the caller.
    PDVPRV r;
    r.PDV_PRE = company;
    r.PDV_BRJ = office;
    for (const Box& b : boxes) r.*(b.member) = b.value;
    r.PDV_OSB = person;
    out = r;
    return std::nullopt;
}

VatComputation computeVatReturn(Station& st, const VatReturnRequest& req, const VatProgress& progress) {
    VatComputation c;
    VatSums sums;
    const Period period{req.company, req.from, req.to};
    // Shared by both walks, so the count runs on from KIF into KUF. The record is counted before
    // the callback sees the number, which starts at 1. The flag is kept in c because the walk's
    // own result is used only for read errors.
    auto taken = [&] {
        ++c.counter;
        if (progress && !progress(c.counter)) c.cancelled = true;
        return !c.cancelled;
    };
    try {
        OpenForRun kon(st.KON2);
        // Only the fields summed (and those the walks select by): a book's
        // record is 31 columns wide.
        OpenForRun ki(st.KI), ku(st.KU);
        // A field newly summed in addKif must be added to this list as well, and one used in
        // addKuf to the list below. Both restrictions are declared after the openings and so end
        // before the files are closed.
        const OnlyFields kifFields(st.KI, File<KIFPED>::fields(&KIFPED::KI_IZI, &KIFPED::KI_OSP, &KIFPED::KI_OSN, &KIFPED::KI_IPO,
                                                              &KIFPED::KI_IPN, &KIFPED::KI_IPD, &KIFPED::KI_IFB, &KIFPED::KI_IRS,
                                                              &KIFPED::KI_IDB));
        const OnlyFields kufFields(st.KU, File<KUFPED>::fields(&KUFPED::KU_INP, &KUFPED::KU_IUP, &KUFPED::KU_UPN, &KUFPED::KU_VRS));

        // KIF: the company's records dated in the period, by KI:KeyKIFDATUM.
        const bool kifRead = !forEachKifListed(st, period, [&](const KIFPED& r) {
            sums.addKif(r);
            return taken();
        }).readFailed;
        // Cancel is tested before the read result, so a walk stopped by the user is reported as
        // cancelled and not as a broken read.
        if (c.cancelled) return c;
        if (!kifRead) {
            c.refusal = returnReadBroken("KIFPED");
            return c;
        }

        // KUF: the company's records received in the period. No key holds
        // the receipt date; the program's own index does, and the sums don't
        // depend on the order the records come in, so they are read in its
        // order: only the period's records, and nothing sorted.
        const bool kufRead = forEachOfCompanyIn(st.KU, KUFPED::ReceiptDate, &KUFPED::KU_PRE, &KUFPED::KU_DAP, period,
                                                [&](const KUFPED& r) {
                                                    sums.addKuf(r);
                                                    return taken();
                                                });
        if (c.cancelled) return c;
        if (!kufRead) {
            c.refusal = returnReadBroken("KUFPED");
            return c;
        }

        // The responsible person; none when the company has no KONROB record.
        std::string person;
        // A failed fetch has two meanings: with no record the person stays empty and the return is
        // still built, while a read error refuses it.
        st.KON2.KON_PRE = req.company;
        if (st.KON2.fetch(KONROB::KeyKONTPRE)) {
            person = st.KON2.KON_ODG.str();
        } else if (st.KON2.readFailed()) {
            c.refusal = "PDV prijava nije formirana: čitanje odgovorne osobe iz KONROB je prekinuto greškom.";
            return c;
        }

        // On refusal c.record keeps its default content, so callers must look at ok() before using
        // it.
        if (auto why = buildVatReturn(sums, req.company, req.office, person, c.record)) c.refusal = *why;
    } catch (const ValueError&) {
        // Only a sum beyond any amount the program can hold gets here.
        c.refusal = "PDV prijava nije formirana: zbir iznosa iz knjiga je prevelik.";
    }
    return c;
}

// Opens the table itself, so it can be called alone or, as in runVatReturn, while the caller
// already has it open.
std::optional<PDVPRV> findVatReturn(Station& st, std::int32_t company) {
    OpenForRun open(st.PDV);
    st.PDV.PDV_PRE = company;
    if (!st.PDV.fetch(PDVPRV::KeyPDVPRED)) return std::nullopt;
    return st.PDV.rec();
}

VatReturnResult runVatReturn(Station& st, const VatReturnRequest& req, const VatProgress& progress) {
    VatReturnResult res;
    VatComputation c = computeVatReturn(st, req, progress);
    // The count is passed on before the outcome is decided, so a cancelled or refused run also
    // tells how many records it took.
    res.counter = c.counter;
    if (c.cancelled) {
        res.outcome = VatOutcome::Cancelled;
        return res;
    }
    if (!c.refusal.empty()) {
        res.outcome = VatOutcome::Refused;
        res.message = c.refusal;
        return res;
    }
    // Set before the lookup because the caller needs the new figures for the question when a
    // return already exists.
    res.computed = c.record;

    OpenForRun open(st.PDV);
    if (auto old = findVatReturn(st, req.company)) {
        res.outcome = VatOutcome::Exists;
        res.existing = *old;
        return res;
    }
    // The lookup has just used the table's own record to hold the key, so the full return is
    // assigned after it and right before the insert.
    st.PDV = c.record;
    if (st.PDV.insert()) {
        res.outcome = VatOutcome::Added;
        return res;
    }
    // Another window added the company's return meanwhile.
    if (auto old = findVatReturn(st, req.company)) {
        // Reached when the insert failed although the first lookup found nothing. Finding a return
        // now turns the failure into the ordinary Exists outcome, with the other window's figures
        // for the question.
        res.outcome = VatOutcome::Exists;
        res.existing = *old;
        return res;
    }
    // The insert failed and there is still no return for the company, so the cause was not a
    // duplicate.
    res.outcome = VatOutcome::Refused;
    res.message = "PDV prijava nije upisana.";
    return res;
}

bool replaceVatReturn(Station& st, const PDVPRV& r) {
    OpenForRun open(st.PDV);
    // The key comes from r itself, so the record that is fetched and the one written over it
    // belong to the same company.
    st.PDV.PDV_PRE = r.PDV_PRE;
    if (st.PDV.fetch(PDVPRV::KeyPDVPRED)) {
        // The fetch comes first so that the update applies to the stored record; its fields are
        // then replaced as a whole.
        st.PDV = r;
        return st.PDV.update();
    }
    // Taken when the old return is no longer there by the time the user has answered.
    st.PDV = r;
    return st.PDV.insert();
}

} // namespace tolvera
