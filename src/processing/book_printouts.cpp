/*
 * Builds the page header of a printed book and feeds its rows, one by one, to a callback. For each
 * record the walk looks up the partner, builds the row, hands it over and only then adds the
 * record to the sums, so totals and ordinals cover just the accepted rows. The Station's file
 * buffers are shared working state: keys are set in them before a fetch and each record is read
 * into them. Trouble is reported as text in a result's refusal, while a stop asked for by the
 * callback sets cancelled and keeps the sums so far.
 */
#include "processing/book_printouts.h"

#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "processing/partners.h"

namespace tolvera {

const char* procedureName(BookPrintout b) {
    switch (b) {
    case BookPrintout::KIF: return "PrintKIFPED";
    case BookPrintout::KUF: return "PrintKUFPED";
    case BookPrintout::KUFDomestic: return "PrintKUFPED1";
    case BookPrintout::KUFImport: return "PrintKUFPED2";
    }
    return "";
}

// Copies the shared variables once, so a run keeps its period and numbering even if the selection
// changes while it prints.
PrintoutSettings PrintoutSettings::fromSelection() {
    PrintoutSettings s;
    s.period = Period::fromSelection();
    s.firstOrdinal = G1.W1_ODBRI.load();
    s.firstPage = G1.W1_BRSTR.load();
    s.processingDate = Date::today();
    return s;
}

std::int32_t PrintoutSettings::ordinal(std::int64_t rowIndex) const {
    // The addition is done in 64 bits and then narrowed, so the last ordinal must fit 32 bits.
    // With firstOrdinal 41, row index 0 prints 41 and index 4 prints 45.
    return static_cast<std::int32_t>(firstOrdinal + rowIndex);
}

std::int32_t PrintoutSettings::pageNumber(int pageIndex) const { return firstPage + pageIndex; }

BookHeader bookHeader(Station& st, BookPrintout b, const PrintoutSettings& s) {
    BookHeader h{};
    h.from = s.period.from;
    h.to = s.period.to;
    h.processingDate = s.processingDate;
    const bool kif = b == BookPrintout::KIF;
    h.title = kif ? "Knjiga izlaznih faktura" : "Knjiga ulaznih faktura";
    h.periodText = kif ? "Prodaje za priod od:" : "Kupovine za priod od:";
    // The label has to agree with the field chosen for idValue below: only the whole KUF book
    // shows U1_MBR, the other three show U1_POB.
    h.idLabel = b == BookPrintout::KUF ? "Ident-broj:" : "Poreski broj:";
    switch (b) {
    case BookPrintout::KIF: h.tag = ""; break;
    case BookPrintout::KUF: h.tag = "Svi podaci"; break;
    case BookPrintout::KUFDomestic: h.tag = "Domaća roba"; break;
    case BookPrintout::KUFImport: h.tag = "Uvoz ukupno"; break;
    }

    OpenForRun open(st.PPO);
    st.PPO.U1_PRE = s.period.company;
    // The key field is set first because the fetch takes its value from the buffer. A missing
    // company leaves name, place and number empty and is no refusal; only a failed read is.
    if (st.PPO.fetch(PPODAC::KeyU1_PRE)) {
        h.companyName = st.PPO.U1_NPR.first(25);
        h.companyPlace = st.PPO.U1_MPR.first(20);
        if (kif)
            h.idValue = st.PPO.U1_POB.first(15);
        else if (b == BookPrintout::KUF)
            h.idValue = st.PPO.U1_MBR.first(25);
        else
            h.idValue = st.PPO.U1_POB.first(25);
    } else if (st.PPO.readFailed()) {
        h.refusal = "Knjiga nije odštampana: čitanje preduzeća iz PPODAC je prekinuto greškom, pa ne bi bila tačna.";
    }
    return h;
}

// The whole book goes by KU_DAO, the other two by KU_DAP, so one invoice can fall into different
// periods. Received on 30 June and processed on 2 July, a record of kind 1 is in the domestic book
// for June but in the whole book for July. A kind other than 1 or 2 appears in the whole book
// alone.
bool kufPrinted(const KUFPED& r, const Period& p, BookPrintout b) {
    switch (b) {
    case BookPrintout::KUF: return kufListed(r, p, KufList::All);
    case BookPrintout::KUFDomestic: return r.KU_PRE == p.company && p.contains(r.KU_DAP) && r.KU_VRS == 1;
    case BookPrintout::KUFImport: return r.KU_PRE == p.company && p.contains(r.KU_DAP) && r.KU_VRS == 2;
    case BookPrintout::KIF: return false;
    }
    return false;
}

void ImportCosts::add(const KUFPED& r) {
    ICA += r.KU_ICA;
    PRZ1 += r.KU_PRZ1;
    ZAT += r.KU_ZAT;
    OST += r.KU_OST;
    AKC += r.KU_AKC;
    PRV += r.KU_PRV;
}

// The sum stays a Decimal and is not checked against the width of W1_UKP, which limits the single
// row only.
Decimal ImportCosts::total() const { return ICA + PRZ1 + ZAT + OST + AKC + PRV; }

namespace {
std::string printReadBroken(const char* file) {
    return "Knjiga nije odštampana: " + bookReadBroken(file) + ", pa ne bi bila potpuna.";
}
const char* const kPartnerReadBroken =
    "Knjiga nije odštampana: čitanje partnera iz PKOMIT je prekinuto greškom, pa ne bi bila tačna.";
} // namespace

KifPrintResult printKifRows(Station& st, const PrintoutSettings& s, const std::function<bool(const KifPrintRow&)>& row) {
    KifPrintResult res;
    PartnerLookup partners(st);
    ListWalk w = forEachKifListed(st, s.period, [&](const KIFPED& r) {
        const PartnerInfo& p = partners.get(r.KI_KUP);
        // Tested before the row is built, since an unread partner looks like a missing one and
        // would print with an empty name.
        if (partners.readFailed()) return false;
        // res.rows still counts the earlier rows here, so the first row gets index 0. The row
        // refers to the record in the file's buffer, which the next read overwrites; a callback
        // that keeps rows must copy the record.
        KifPrintRow pr{s.ordinal(res.rows), r, partnerLine(p), p.U3_POB};
        // A row the callback turns down is neither summed nor counted: if the fourth is turned
        // down, rows is 3 and the totals cover three records.
        if (!row(pr)) {
            res.cancelled = true;
            return false;
        }
        res.totals.add(r);
        ++res.rows;
        return true;
    });
    // A callback that returns false ends the walk normally, so a partner failure does not show in
    // w.readFailed and has to be asked for separately.
    if (w.readFailed || partners.readFailed()) {
        // A fresh result drops the sums and the count gathered before the error.
        KifPrintResult refused;
        refused.refusal = w.readFailed ? printReadBroken("KIFPED") : kPartnerReadBroken;
        return refused;
    }
    return res;
}

namespace {
// The printout's row handling, shared by the two walks below; false stops.
struct KufRowPrinter {
    KufRowPrinter(Station& st, BookPrintout b, const PrintoutSettings& s,
                  const std::function<bool(const KufPrintRow&)>& row)
        : b(b), s(s), row(row), partners(st) {
        // Set before any record is read, so the cost block is announced even for a period without
        // imports.
        res.printsImportCosts = b == BookPrintout::KUFImport;
    }
    BookPrintout b;
    const PrintoutSettings& s;
    const std::function<bool(const KufPrintRow&)>& row;
    PartnerLookup partners;
    KufPrintResult res;

    bool operator()(const KUFPED& r) {
        const PartnerInfo& p = partners.get(r.KU_DOB);
        if (partners.readFailed()) return false;
        KufPrintRow pr{s.ordinal(res.rows), r, partnerLine(p), p.U3_MBR, {}};
        if (b == BookPrintout::KUFImport) {
            // The sum is made as a Decimal and tested before it goes into the narrower W1_UKP. The
            // test also comes before the callback, so a row that does not fit is never handed
            // over.
            Decimal ukp = Decimal(r.KU_ICA) + r.KU_PRZ1 + r.KU_ZAT + r.KU_OST + r.KU_AKC + r.KU_PRV;
            if (!ukp.fits(Dec<6>::kDigits)) {
                res.refusal = "Troškovi uvoza u redu " + std::to_string(pr.ordinal) + " (faktura " +
                              r.KU_BRJ.utf8() + ") iznose " + ukp.plain() +
                              " i ne stanu u polje od 11 cifara. Štampa je prekinuta.";
                return false;
            }
            pr.W1_UKP = ukp;
        }
        if (!row(pr)) {
            res.cancelled = true;
            return false;
        }
        res.totals.add(r);
        if (b == BookPrintout::KUFImport) res.costs.add(r);
        ++res.rows;
        return true;
    }
};
} // namespace

KufPrintResult printKufRows(Station& st, BookPrintout b, const PrintoutSettings& s,
                            const std::function<bool(const KufPrintRow&)>& row) {
    KufRowPrinter printer(st, b, s, row);
    // A KIF request ends here with no rows and no refusal, before KUFPED is read.
    if (b == BookPrintout::KIF) return printer.res;
    bool complete;
    // The two branches differ in date, key and filter. In the second, a record of another kind
    // answers true without reaching the printer, so the walk goes on and no ordinal is used up:
    // kinds 1, 2, 1 with firstOrdinal 10 print as 10 and 11 in the domestic book.
    if (b == BookPrintout::KUF) {
        // The lambda refers to the one printer. A std::function stores a copy of what it is given,
        // and the printer cannot be copied because its PartnerLookup holds an OpenForRun.
        complete = !forEachKufListed(st, s.period, KufList::All, [&](const KUFPED& r) { return printer(r); }).readFailed;
    } else {
        // The company's records received in the period (selected by the
        // database: no key holds the date of receipt), in invoice-date order,
        // of the kind of purchase the book prints.
        complete = forEachOfCompanyIn(st.KU, KUFPED::KeyKUKDATFAKT, &KUFPED::KU_PRE, &KUFPED::KU_DAP, s.period,
                                      [&](const KUFPED& r) { return !kufPrinted(r, s.period, b) || printer(r); });
    }
    // As in the KIF walk, a partner failure looks like an ordinary stop and is tested on its own.
    // If both failed, the message names the book.
    if (!complete || printer.partners.readFailed()) {
        KufPrintResult refused;
        refused.printsImportCosts = printer.res.printsImportCosts;
        refused.refusal = !complete ? printReadBroken("KUFPED") : kPartnerReadBroken;
        return refused;
    }
    return printer.res;
}

} // namespace tolvera
