// The e-KIF: the company's outgoing invoices of the period, in invoice-date
// order, one line each between a header and a closing line of totals.
#include "base/text.h"
#include "dictionary/station.h"
#include "ebooks/ebook_forms.h"
#include "ebooks/ebook_output.h"
#include "ebooks/ebook_run.h"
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

        const std::string* partner = partners.fields(ki.KI_KUP);
        if (partners.readFailed()) {
            out.fail(partners.failure());
            return result;
        }
        if (!partner) warn("Kupac nije pronađen: ", ki.KI_RED, "KIF-a");
        const bool declaration = ki.KI_TPF == 4;
        if (declaration && ki.KI_JCI.empty()) warn("JCI i njen datum mora biti unešen: ", ki.KI_RED, "KIF-a");
        if (!declaration && !ki.KI_JCI.empty()) warn("Tip fakture nije korektan: ", ki.KI_RED, "KIF-a");

        ++sequence;
        const Decimal amounts[11] = {ki.KI_IZN, ki.KI_IZP, ki.KI_IZI, ki.KI_OSP, ki.KI_OSN, ki.KI_IPO,
                                     ki.KI_IPN, ki.KI_IPD, ki.KI_IFB, ki.KI_IRS, ki.KI_IDB};
        Line l("2");
        l.reserve(320);
        l << run.period << std::to_string(sequence) << twoDigits(ki.KI_TPF)
          << trimmed(declaration ? ki.KI_JCI.view() : ki.KI_BRJ.view());
        l.date(declaration ? ki.KI_DJC : ki.KI_DAD) << (partner ? *partner : kNoPartner);
        columns.add(l, amounts);
        if (!addInvoiceLine(out, l, p, result)) return result;
    }

    finishFile(out, ki.readFailed(), "KIFPED", columns.totals(), result);
    return result;
}

} // namespace tolvera
