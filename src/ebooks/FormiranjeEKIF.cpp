// The e-KIF: the company's outgoing invoices of the period, in invoice-date
// order, one line each between a header and a closing line of totals.
#include "base/text.h"
#include "dictionary/station.h"
#include "ebooks/ebook_forms.h"
#include "ebooks/ebook_output.h"
#include "ebooks/ebook_run.h"
#include "ebooks/ebook_warnings.h"
#include "ebooks/ebooks.h"

namespace tolvera {

using namespace ebooks;

EbookResult FormiranjeEKIF(Station& st, const EbookParams& p) {
    EbookResult result;
    OpenFiles files;
    files.open(st.KI);
    files.open(st.PPO);
    files.open(st.PKO);
    RunStart run;
    EbookOutput out(st.KIFN, st.KIFN.KFI_UKSL, "E-KIF");
    if (!beginFile(st, p, '2', out, run, result)) return result;

    Columns<11> columns;
    std::int32_t sequence = 0;
    auto& ki = st.KI;
    Partners partners(st.PKO);
    RunWarnings warnings(result, kifFormat(), "KIF-a");
    warnings.header(run);
    // One state of the book from the first record to the last.
    ReadSnapshot snapshot(ki);
    if (!snapshot.active()) {
        finishFile(out, true, "KIFPED", columns.totals(), result);
        return result;
    }
    ki.clear();
    ki.KI_PRE = run.company;
    ki.KI_DAD = run.from;
    // Company and date only: sequence numbers below 0 on the first day are
    // in the period too, as they are in the VAT return.
    ki.setFrom(KIFPED::KeyKIFDATUM, 2);
    while (ki.next()) {
        if (ki.KI_PRE != run.company || ki.KI_DAD > run.to) break;

        const Partner* partner = partners.find(ki.KI_KUP);
        if (partners.readFailed()) {
            out.fail(partners.failure());
            return result;
        }
        if (!partner) warnings.record("Kupac nije pronađen: ", ki.KI_RED, warnings.partnerFields());
        const bool declaration = ki.KI_TPF == 4;
        if (declaration && ki.KI_JCI.empty())
            warnings.record("JCI i njen datum mora biti unešen: ", ki.KI_RED,
                            fieldBit(kDocumentNumber) | fieldBit(kDocumentDate));
        if (!declaration && !ki.KI_JCI.empty()) warnings.record("Tip fakture nije korektan: ", ki.KI_RED, 0);
        const std::string number = trimmed(declaration ? ki.KI_JCI.view() : ki.KI_BRJ.view());
        const Date dated = declaration ? ki.KI_DJC : ki.KI_DAD;
        warnings.line(ki.KI_RED, ki.KI_TPF, declaration, number, dated, partner ? partner->faults : 0);

        ++sequence;
        const Decimal amounts[11] = {ki.KI_IZN, ki.KI_IZP, ki.KI_IZI, ki.KI_OSP, ki.KI_OSN, ki.KI_IPO,
                                     ki.KI_IPN, ki.KI_IPD, ki.KI_IFB, ki.KI_IRS, ki.KI_IDB};
        Line l("2");
        l.reserve(320);
        l << run.period << std::to_string(sequence) << twoDigits(ki.KI_TPF) << number;
        l.date(dated) << (partner ? partner->fields : kNoPartner);
        columns.add(l, amounts);
        if (!addInvoiceLine(out, l, p, result)) return result;
        warnings.written(ki.KI_RED);
    }

    finishFile(out, ki.readFailed(), "KIFPED", columns.totals(), result);
    return result;
}

} // namespace tolvera
