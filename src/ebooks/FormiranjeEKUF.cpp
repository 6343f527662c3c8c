// The e-KUF: the company's incoming invoices received in the period, in
// order of their sequence numbers, one line each between a header and a
// closing line of totals.
#include <algorithm>
#include <utility>
#include <vector>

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

void ekufLines(Station& st, const EbookParams& p, LineSink& sink, EbookResult& result) {
    OpenFiles files;
    files.open(st.KU);
    files.open(st.PPO);
    files.open(st.PKO);
    RunStart run;
    if (!startRun(st, p, "E-KUF", run, result) || !sink.begin(run)) return;
    BookFiles book(sink, run, '1', p, result, 9);
    if (!book.begin()) return;

    std::int32_t sequence = 0;
    auto& ku = st.KU;
    Partners partners(st.PKO, &st.KU, KUFPED::layout().fieldIndex("KU_DOB"));
    RunWarnings warnings(result, kufFormat(), "KUF-a", p.keepLineOrigins);
    warnings.header(run);
    // The fields a line and its checks take, no others.
    const OnlyFields read(ku, File<KUFPED>::fields(&KUFPED::KU_RED, &KUFPED::KU_TPF, &KUFPED::KU_BRJ, &KUFPED::KU_JCI,
                                                   &KUFPED::KU_DJC, &KUFPED::KU_DAD, &KUFPED::KU_DAP, &KUFPED::KU_DOB,
                                                   &KUFPED::KU_INP, &KUFPED::KU_IZN, &KUFPED::KU_IZP, &KUFPED::KU_IUP,
                                                   &KUFPED::KU_UPO, &KUFPED::KU_UPN, &KUFPED::KU_IFB, &KUFPED::KU_IRS,
                                                   &KUFPED::KU_IDB));
    // One state of the book from the first record to the last.
    ReadSnapshot snapshot(ku);
    if (!snapshot.active()) {
        book.finish(true, "KUFPED");
        return;
    }
    // The line of the record in the buffer; false when the run stops.
    auto line = [&]() -> bool {
        const bool declaration = ku.KU_TPF == 4;
        if (declaration && ku.KU_JCI.empty())
            warnings.record("JCI i njen datum mora biti unešen: ", ku.KU_RED,
                            fieldBit(kDocumentNumber) | fieldBit(kDocumentDate));
        if (!declaration && !ku.KU_JCI.empty()) warnings.record("Tip fakture nije korektan: ", ku.KU_RED, 0);
        if (ku.KU_DAP.isNull())
            warnings.record("Datum prijema fakture mora biti unešen: ", ku.KU_RED, fieldBit(kufFormat().receiptDate));

        const Partner* partner = partners.find(ku.KU_DOB);
        if (partners.readFailed()) {
            sink.broken(partners.failure());
            return false;
        }
        if (!partner) warnings.record("Dobavljač nije pronađen: ", ku.KU_RED, warnings.partnerFields());
        std::string number = trimmed(declaration ? ku.KU_JCI.view() : ku.KU_BRJ.view());
        const bool numberSemicolon = commaForSeparator(number);
        const Date dated = declaration ? ku.KU_DJC : ku.KU_DAD;
        warnings.line(ku.KU_RED, ku.KU_TPF, declaration, number, numberSemicolon, dated, partner ? partner->faults : 0);

        ++sequence;
        const Decimal amounts[9] = {ku.KU_INP, ku.KU_IZN, ku.KU_IZP, ku.KU_IUP, ku.KU_UPO,
                                    ku.KU_UPN, ku.KU_IFB, ku.KU_IRS, ku.KU_IDB};
        Line l("2");
        l.reserve(320);
        l << run.period << std::to_string(sequence) << twoDigits(ku.KU_TPF) << number;
        l.date(dated).date(ku.KU_DAP);
        addPartner(l, partner);
        if (!book.add(l, amounts)) return false;
        warnings.written(ku.KU_RED);
        return true;
    };

    // The company's records received in the period, whatever the invoices'
    // own dates (those below 0 too, as in the VAT return): the program's own
    // index of the receipt date hands them over in one statement with the
    // partner joined, and they are put in the order of their sequence numbers
    // here (KU_RED is unique within a company: KeyKUKPRED is the primary key).
    std::vector<KUFPED> received;
    ku.clear();
    ku.KU_PRE = run.company;
    ku.setWithin(KUFPED::ReceiptDate, 1, &KUFPED::KU_DAP, run.from, run.to);
    bool all = true;
    while (ku.next()) {
        if (received.size() >= p.sortedInMemory) {
            all = false;
            break;
        }
        partners.find(ku.KU_DOB); // the partner while it is joined; the line finds it again
        if (partners.readFailed()) {
            sink.broken(partners.failure());
            return;
        }
        received.push_back(ku.rec());
    }
    if (all) {
        if (ku.readFailed()) {
            book.finish(true, "KUFPED");
            return;
        }
        std::vector<std::pair<std::int32_t, std::uint32_t>> order; // KU_RED, the record's place in `received`
        order.reserve(received.size());
        for (std::size_t i = 0; i < received.size(); ++i) order.emplace_back(received[i].KU_RED, static_cast<std::uint32_t>(i));
        std::sort(order.begin(), order.end());
        for (const auto& [red, at] : order) {
            ku.rec() = received[at];
            if (!line()) return;
        }
        book.finish(false, "KUFPED");
        return;
    }
    // A period too long to sort here: the database selects the records in
    // the order of their sequence numbers.
    received = {};
    ku.clear();
    ku.KU_PRE = run.company;
    ku.setWithin(KUFPED::KeyKUKPRED, 1, &KUFPED::KU_DAP, run.from, run.to);
    while (ku.next())
        if (!line()) return;
    book.finish(ku.readFailed(), "KUFPED");
}

} // namespace ebooks

EbookResult FormiranjeEKUF(Station& st, const EbookParams& p) {
    EbookResult result;
    ebooks::EbookFileSink sink(st.KUFN, st.KUFN.KFN_UKSL, "E-KUF", '1', p, result);
    ebooks::ekufLines(st, p, sink, result);
    return result;
}

} // namespace tolvera
