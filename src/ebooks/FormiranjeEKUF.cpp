// The e-KUF: the company's incoming invoices received in the period, in
// order of their sequence numbers, one line each between a header and a
// closing line of totals.
#include "base/text.h"
#include "dictionary/error_manager.h"
#include "dictionary/station.h"
#include "ebooks/ebook_forms.h"
#include "ebooks/ebook_output.h"
#include "ebooks/ebook_run.h"
#include "ebooks/ebooks.h"

namespace tolvera {

using namespace ebooks;

EbookResult FormiranjeEKUF(Station& st, const EbookParams& p) {
    EbookResult result;
    RunStart run;
    const std::string book = "E-KUF";
    OpenFiles files;
    files.open(st.KU);
    files.open(st.PPO);
    files.open(st.PKO);
    if (!startRun(st, p, book, run, result)) return result;

    EbookOutput out(st.KUFN, st.KUFN.KFN_UKSL, book);
    if (!out.prepare()) return result;
    result.file = submissionPath(out.folder(), run, '1', p.W1_BRD);
    if (!out.add(headerLine(run, '1', p.W1_BRD))) return result;

    Total totals[9];
    std::int32_t sequence = 0;
    auto& ku = st.KU;
    Partners partners(st.PKO);
    ku.clear();
    ku.KU_PRE = run.company;
    ku.KU_RED = 0;
    ku.setFrom(KUFPED::KeyKUKPRED);
    while (ku.next()) {
        if (ku.KU_PRE != run.company) break;
        // Selected by the date of receipt, whatever the invoice's own date.
        if (ku.KU_DAP < run.from || ku.KU_DAP > run.to) continue;

        const bool declaration = ku.KU_TPF == 4;
        if (declaration && ku.KU_JCI.empty()) warn("JCI i njen datum mora biti unešen: ", ku.KU_RED, "KUF-a");
        if (!declaration && !ku.KU_JCI.empty()) warn("Tip fakture nije korektan: ", ku.KU_RED, "KUF-a");
        if (ku.KU_DAP.isNull()) warn("Datum prijema fakture mora biti unešen: ", ku.KU_RED, "KUF-a");

        const std::string* partner = partners.fields(ku.KU_DOB);
        if (!partner) warn("Dobavljač nije pronađen: ", ku.KU_RED, "KUF-a");

        ++sequence;
        const Decimal amounts[9] = {ku.KU_INP, ku.KU_IZN, ku.KU_IZP, ku.KU_IUP, ku.KU_UPO,
                                    ku.KU_UPN, ku.KU_IFB, ku.KU_IRS, ku.KU_IDB};
        Line l("2");
        l.reserve(320);
        l << run.period << std::to_string(sequence) << twoDigits(ku.KU_TPF)
          << trimmed(declaration ? ku.KU_JCI.view() : ku.KU_BRJ.view());
        l.date(declaration ? ku.KU_DJC : ku.KU_DAD).date(ku.KU_DAP) << (partner ? *partner : kNoPartner);
        for (int i = 0; i < 9; ++i) {
            totals[i].add(amounts[i]);
            l.amount(amounts[i]);
        }
        if (!out.add(l.str())) return result;
        ++result.W1_BRSSL;
        if (p.onLine) p.onLine(result.W1_BRSSL);
    }

    // A read error must not pass for the end of the book: the file would
    // lack the rest of the period.
    if (ku.readFailed()) {
        out.fail("Čitanje knjige KUFPED je prekinuto greškom, pa file ne bi bio potpun.");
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
