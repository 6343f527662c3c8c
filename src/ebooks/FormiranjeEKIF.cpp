// The e-KIF: the company's outgoing invoices of the period, in invoice-date
// order, one line each between a header and a closing line of totals.
#include "base/text.h"
#include "dictionary/error_manager.h"
#include "dictionary/station.h"
#include "ebooks/ebook_forms.h"
#include "ebooks/ebook_output.h"
#include "ebooks/ebook_run.h"
#include "ebooks/ebooks.h"

namespace tolvera {

using namespace ebooks;

EbookResult FormiranjeEKIF(Station& st, const EbookParams& p) {
    EbookResult result;
    RunStart run;
    const std::string book = "E-KIF";
    OpenFiles files;
    files.open(st.KI);
    files.open(st.PPO);
    files.open(st.PKO);
    if (!startRun(st, p, book, run, result)) return result;

    EbookOutput out(st.KIFN, st.KIFN.KFI_UKSL, book);
    if (!out.prepare()) return result;
    result.file = submissionPath(out.folder(), run, '2', p.W1_BRD);
    if (!out.add(headerLine(run, '2', p.W1_BRD))) return result;

    Total totals[11];
    std::int32_t sequence = 0;
    auto& ki = st.KI;
    Partners partners(st.PKO);
    ki.clear();
    ki.KI_PRE = run.company;
    ki.KI_DAD = run.from;
    ki.KI_RED = 0;
    ki.setFrom(KIFPED::KeyKIFDATUM);
    while (ki.next()) {
        if (ki.KI_PRE != run.company || ki.KI_DAD > run.to) break;

        const std::string* partner = partners.fields(ki.KI_KUP);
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
        for (int i = 0; i < 11; ++i) {
            totals[i].add(amounts[i]);
            l.amount(amounts[i]);
        }
        if (!out.add(l.str())) return result;
        ++result.W1_BRSSL;
        if (p.onLine) p.onLine(result.W1_BRSSL);
    }

    // A read error must not pass for the end of the book: the file would
    // lack the rest of the period.
    if (ki.readFailed()) {
        out.fail("Čitanje knjige KIFPED je prekinuto greškom, pa file ne bi bio potpun.");
        return result;
    }

    Line closing("3");
    for (const auto& t : totals) closing << t.text();
    closing << std::to_string(result.W1_BRSSL);
    if (!out.add(closing.str()) || !out.publish(result.file)) return result;
    result.written = true;
    out.reset();
    errors().notify(kEbookDone);
    return result;
}

} // namespace tolvera
