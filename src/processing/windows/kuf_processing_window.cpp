/*
 * Builds a KUF processing list from one KufList value and adds the "Zbir" button to it. declFor()
 * chooses the columns, the record filter and the printout window; the base class does the rest.
 * sum() then has zbir() read the same selection, passing running sums to showSums() and the final
 * ones to showTotals(). The totals travel by position, so the labels in declFor() and both of
 * those value lists must keep one order.
 */
#include "processing/windows/kuf_processing_window.h"

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include <cstring>

#include "books/windows/UnosKUFPED.h"
#include "dictionary/error_manager.h"
#include "dictionary/station.h"
#include "processing/windows/PrintKUFPED.h"
#include "processing/windows/PrintKUFPED1.h"
#include "processing/windows/PrintKUFPED2.h"

namespace tolvera {

using namespace kit;

namespace {

// A width of 17 gives the picture "n-17.2".
BrowseColumn amount(std::string heading, std::string field, int width) {
    return {std::move(heading), std::move(field), "n-" + std::to_string(width) + ".2"};
}

// All leaves the switch for the last return, which so covers the whole book and keeps a return on
// every path.
WindowFactory printout(KufList l) {
    switch (l) {
    case KufList::Domestic: return [](const ThreadPtr& t) { return new PrintKUFPED1(t); };
    case KufList::Import: return [](const ThreadPtr& t) { return new PrintKUFPED2(t); };
    case KufList::All: break;
    }
    return [](const ThreadPtr& t) { return new PrintKUFPED(t); };
}

ProcessingDecl declFor(KufList l) {
    std::vector<BrowseColumn> cols = {{"R.broj", "KU_RED", "n_8"}, {"Broj fakture", "KU_BRJ", "s20", {}, 20}};
    // The full list shows both dates under a common "Datum" heading. The two narrower lists show
    // KU_DAD alone, although their range still runs on KU_DAO.
    if (l == KufList::All) {
        cols.push_back({"obrade", "KU_DAO", "d6.", "Datum"});
        cols.push_back({"fakture", "KU_DAD", "d6.", "Datum"});
    } else {
        cols.push_back({"Datum", "KU_DAD", "d6."});
    }
    for (BrowseColumn c : std::vector<BrowseColumn>{{"šifra", "KU_DOB", "n_6", "Dovaljač"},
                                                    {"naziv", "U3_NPA", "s30", "Dovaljač", 30, {"PKOMIT", "KeyU3_SPA", "KU_DOB"}},
                                                    amount("Iznos fakt.bez por.", "KU_INP", 17),
                                                    amount("Iznos fakt.sa por.", "KU_IZN", 17),
                                                    amount("Izn.pauš.naknade", "KU_IZP", 15),
                                                    amount("Uk.iznos ulaz.poreza", "KU_IUP", 15),
                                                    amount("Ul.por.koji se može odbiti", "KU_UPO", 15),
                                                    amount("Ul.por.koji se ne može odbiti", "KU_UPN", 15)})
        cols.push_back(std::move(c));
    // Left empty for All, in which case periodRange() installs no filter. A record whose KU_VRS is
    // neither 1 nor 2 therefore shows up in the full list alone.
    std::function<bool(const KUFPED&)> keep;
    if (l == KufList::Domestic) keep = [](const KUFPED& r) { return r.KU_VRS == 1; };
    if (l == KufList::Import) keep = [](const KUFPED& r) { return r.KU_VRS == 2; };
    // "Štampa" must be the one start declared here: the base appends "Unos" after it, and
    // printButton() and entryButton() find them by the indexes 0 and 1.
    return {
        .browse = {.procedure = procedureName(l),
                   .title = "Podaci KUF-PDV",
                   .file = "KUFPED",
                   .tabs = {{"Preduzeće", "KeyKUKDATUM", {}, periodRange(&KUFPED::KU_PRE, &KUFPED::KU_DAO, keep)}},
                   .columns = std::move(cols),
                   .size = {1000, 520},
                   .starts = {{"Štampa", printout(l)}},
                   .copies = {.digits = l == KufList::All ? 3 : 0, .tip = "Broj kopija štampe"}},
        .tabText = tabText(l),
        .totals = {{"Iznos faktura bez poreza:", "n-17`2"},
                   {"Ukupni iznos ulaznog poreza:", "n-15`2"},
                   {"Iznos faktura sa porezom:", "n-17`2"},
                   {"Ulazni porez koji se može odbiti:", "n-15`2"},
                   {"Iznos paušalne naknade:", "n-15`2"},
                   {"Ulazni porez koji se ne može odbiti:", l == KufList::All ? "n-15`2" : "n-15.2"}},
        .entry = [](const ThreadPtr& t) { return new UnosKUFPED(t); },
    };
}

} // namespace

// Same order as the labels in declFor(), left then right: INP beside IUP, IZN beside UPO, IZP
// beside UPN.
void KufProcessingWindow::showSums(const KufSums& s) { showTotals({s.INP, s.IUP, s.IZN, s.UPO, s.IZP, s.UPN}); }

KufProcessingWindow::KufProcessingWindow(ThreadPtr thread, KufList list)
    : ProcessingWindow(std::move(thread), declFor(list)), list_(list) {
    // Inserted at the print button's own index, which pushes that button and those after it one
    // place to the right.
    zbir_ = makeButton("Zbir", this);
    buttonRow()->insertWidget(buttonRow()->indexOf(printButton()), zbir_);
    // The cursor goes through the buttons as they stand: Zbir first.
    QWidget::setTabOrder(zbir_, printButton());
    QWidget::setTabOrder(printButton(), entryButton());
    QWidget::setTabOrder(entryButton(), zatvori());
    connect(zbir_, &QPushButton::clicked, this, [this] { sum(); });
}

void KufProcessingWindow::sum() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The current KU record is set aside as raw bytes and copied back after the reading, so that
    // totalling doesn't change the record the window stands on. This needs KUFPED to stay a plain,
    // trivially copyable record.
    std::vector<char> kept(sizeof(KUFPED));
    std::memcpy(kept.data(), static_cast<KUFPED*>(&st().KU), sizeof(KUFPED));
    showTotals(std::vector<Decimal>(static_cast<std::size_t>(totalCount())));
    // The sums as they grow, painted at once: the bookkeeper sees the work
    // being done (no events are handled meanwhile).
    QElapsedTimer shown;
    shown.start();
    const KufTotalsResult r = zbir(st(), Period::fromSelection(), list_, [&](const KufSums& s) {
        // The clock restarts after the painting, so the interval doesn't include it. At 40 ms, a
        // call coming 10 ms after the last painting is passed over and its sums appear with a
        // later one.
        if (shown.elapsed() < runningMs_) return;
        showSums(s);
        // setText() merely schedules a paint, which would wait for the event loop that this
        // reading holds up; repaint() draws at once.
        for (int i = 0; i < totalCount(); ++i) total(i)->repaint();
        shown.restart();
    });
    std::memcpy(static_cast<KUFPED*>(&st().KU), kept.data(), sizeof(KUFPED));
    QApplication::restoreOverrideCursor();
    // A failure leaves the displays as the last running sums had them. It is reported unless no
    // rows were counted, in which case the window stays silent.
    if (!r.ok()) {
        if (r.rows != 0) errors().notify(r.refusal, "Podaci KUF-PDV");
        return;
    }
    const KufTotals& t = r.totals;
    // The interval may have swallowed the last running sums, so the finished totals are shown once
    // more.
    showTotals({t.W1_INP, t.W1_IUP, t.W1_IZN, t.W1_UPO, t.W1_IZP, t.W1_UPN});
}

} // namespace tolvera
