// The e-KIF: the company's outgoing invoices of the period, in invoice-date
// order, one line each between a header and a closing line of totals.
#include "base/text.h"
#include "dictionary/station.h"
#include "ebooks/ebook_forms.h"
#include "ebooks/ebook_lines.h"
#include "ebooks/ebook_output.h"
#include "ebooks/ebook_run.h"
#include "ebooks/ebook_warnings.h"
#include "ebooks/ebooks.h"

namespace tolvera {

namespace ebooks {

void ekifLines(Station& st, const EbookParams& p, LineSink& sink, EbookResult& result) {
    OpenFiles files;
    files.open(st.KI);
    files.open(st.PPO);
    files.open(st.PKO);
    RunStart run;
    if (!startRun(st, p, "E-KIF", run, result) || !sink.begin(run)) return;
    BookFiles book(sink, run, '2', p, result, 11);
    if (!book.begin()) return;

    std::int32_t sequence = 0;
    auto& ki = st.KI;
    Partners partners(st.PKO, &st.KI, KIFPED::layout().fieldIndex("KI_KUP"));
    RunWarnings warnings(result, kifFormat(), "KIF-a", p.keepLineOrigins);
    warnings.header(run);
    // The fields a line and its checks take, no others.
    const OnlyFields read(ki, File<KIFPED>::fields(&KIFPED::KI_RED, &KIFPED::KI_TPF, &KIFPED::KI_BRJ, &KIFPED::KI_JCI,
                                                   &KIFPED::KI_DJC, &KIFPED::KI_DAD, &KIFPED::KI_KUP, &KIFPED::KI_IZN,
                                                   &KIFPED::KI_IZP, &KIFPED::KI_IZI, &KIFPED::KI_OSP, &KIFPED::KI_OSN,
                                                   &KIFPED::KI_IPO, &KIFPED::KI_IPN, &KIFPED::KI_IPD, &KIFPED::KI_IFB,
                                                   &KIFPED::KI_IRS, &KIFPED::KI_IDB));
    // One state of the book from the first record to the last.
    ReadSnapshot snapshot(ki);
    if (!snapshot.active()) {
        book.finish(true, "KIFPED");
        return;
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
            sink.broken(partners.failure());
            return;
        }
        if (!partner) warnings.record("Kupac nije pronađen: ", ki.KI_RED, warnings.partnerFields());
        const bool declaration = ki.KI_TPF == 4;
        if (declaration && ki.KI_JCI.empty())
            warnings.record("JCI i njen datum mora biti unešen: ", ki.KI_RED,
                            fieldBit(kDocumentNumber) | fieldBit(kDocumentDate));
        if (!declaration && !ki.KI_JCI.empty()) warnings.record("Tip fakture nije korektan: ", ki.KI_RED, 0);
        std::string number = trimmed(declaration ? ki.KI_JCI.view() : ki.KI_BRJ.view());
        const bool numberSemicolon = commaForSeparator(number);
        const Date dated = declaration ? ki.KI_DJC : ki.KI_DAD;
        warnings.line(ki.KI_RED, ki.KI_TPF, declaration, number, numberSemicolon, dated, partner ? partner->faults : 0);

        ++sequence;
        const Decimal amounts[11] = {ki.KI_IZN, ki.KI_IZP, ki.KI_IZI, ki.KI_OSP, ki.KI_OSN, ki.KI_IPO,
                                     ki.KI_IPN, ki.KI_IPD, ki.KI_IFB, ki.KI_IRS, ki.KI_IDB};
        Line l("2");
        l.reserve(320);
        l << run.period << std::to_string(sequence) << twoDigits(ki.KI_TPF) << number;
        l.date(dated);
        addPartner(l, partner);
        if (!book.add(l, amounts)) return;
        warnings.written(ki.KI_RED);
    }

    book.finish(ki.readFailed(), "KIFPED");
}

} // namespace ebooks

EbookResult FormiranjeEKIF(Station& st, const EbookParams& p) {
    EbookResult result;
    ebooks::EbookFileSink sink(st.KIFN, st.KIFN.KFI_UKSL, "E-KIF", '2', p, result);
    ebooks::ekifLines(st, p, sink, result);
    return result;
}

} // namespace tolvera
