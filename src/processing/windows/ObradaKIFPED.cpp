/*
 * Shows the KIF records of the selected period in a browse window with eleven totals under it. The
 * constructor only describes the window to its base class; the work is in refilled, which
 * recomputes the totals by walking the whole selection. That walk reads through the same record
 * buffer as the list, so the buffer is saved before it and put back after it.
 */
#include "processing/windows/ObradaKIFPED.h"

#include <QApplication>
#include <QCursor>

#include <cstring>

#include "books/windows/UnosKIFPED.h"
#include "dictionary/error_manager.h"
#include "dictionary/station.h"
#include "processing/kif_processing.h"
#include "processing/windows/PrintKIFPED.h"

namespace tolvera {

using namespace kit;

namespace {

// Builds the picture text from the width, with two decimals: width 17 gives "n-17.2".
BrowseColumn amount(std::string heading, std::string field, int width) {
    return {std::move(heading), std::move(field), "n-" + std::to_string(width) + ".2"};
}

} // namespace

// The tab names the same key, company field and date field that forEachKifListed walks, so list
// and totals must be changed together. The totals entries are labels by position; their order has
// to match the values passed in refilled.
ObradaKIFPED::ObradaKIFPED(ThreadPtr thread)
    : ProcessingWindow(std::move(thread), {
          .browse = {
              .procedure = "ObradaKIFPED",
              .title = "Podaci KIF-PDV",
              .file = "KIFPED",
              .tabs = {{"Preduzeće", "KeyKIFDATUM", {}, periodRange(&KIFPED::KI_PRE, &KIFPED::KI_DAD)}},
              .columns = {{"Pred.", "KI_PRE", "n_2"},
                          {"R.broj", "KI_RED", "n_8"},
                          {"Br.računa", "KI_BRJ", "s8"},
                          {"Dat.računa", "KI_DAD", "d6."},
                          {"Kupac", "KI_KUP", "n_6"},
                          amount("Izn fakt.sa porezom", "KI_IZN", 17),
                          amount("Izn.interne fakture", "KI_IZP", 17),
                          amount("Iznos fakture-izvoz", "KI_IZI", 17),
                          amount("Fakt. za ost.osl.PDV", "KI_OSP", 15),
                          amount("Osn.obr.PDV kup.-por.obv.", "KI_OSN", 15),
                          amount("Iznos PDV por.obv.", "KI_IPO", 15),
                          amount("Osn.za obr.PDV kup.koji nisu PDV obv.", "KI_IPN", 15),
                          amount("Izn.PDV kup.koji nisu PDV obv.", "KI_IPD", 15),
                          amount("Iznos PDV kupcima koji nisu PDV obveznici FBiH", "KI_IFB", 15),
                          amount("Iznos PDV kupcima koji nisu PDV obveznici RS", "KI_IRS", 15),
                          amount("Iznos PDV kupcima koji nisu PDV obveznici distrikt Brčko", "KI_IDB", 15)},
              .size = {1000, 560},
              .starts = {{"Štampa", [](const ThreadPtr& t) { return new PrintKIFPED(t); }}},
              .copies = {.digits = 3, .tip = "Broj kopija štampe"},
          },
          .totals = {{"Iznos fakture sa porezom:", "n-17`2"},
                     {"Iznos interne fakture:", "n-17`2"},
                     {"Iznos fakture-izvoz::", "n-17`2"},
                     {"Iznos fakt-ostalo oslobođ.:", "n-15`2"},
                     {"Osn.za PDV por.obveznicima:", "n-15`2"},
                     {"Iznos PDV por.obveznicima:", "n-15`2"},
                     {"Osn.za obr.PDV kup.koji nisu por.obv.:", "n-15`2"},
                     {"Iznos PDV kupcima.koji nisu por.ob.:", "n-15`2"},
                     {"Iznos PDV kup.koji nisu por.ob.FBIH:", "n-15`2"},
                     {"Iznos PDV kup.koji nisu por.ob.RS:", "n-15.2"},
                     {"Iznos PDV kup.koji nisu por.ob.dis.Brčko:", "n-15`2"}},
          .entry = [](const ThreadPtr& t) { return new UnosKIFPED(t); },
      }) {}

void ObradaKIFPED::refilled() {
    ProcessingWindow::refilled();
    // Over every record of the selection, not only the rows in sight; the
    // list's buffer is kept as it was.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Only the KIFPED part of the file object is copied, which leaves the rest of its state alone.
    // Copying raw bytes requires KIFPED to stay trivially copyable; a member such as std::string
    // would break this.
    std::vector<char> kept(sizeof(KIFPED));
    std::memcpy(kept.data(), static_cast<KIFPED*>(&st().KI), sizeof(KIFPED));
    const KifTotalsResult r = kifTotals(st(), Period::fromSelection());
    // Put back before the result is looked at, so the early returns below also leave the list with
    // its own record.
    std::memcpy(static_cast<KIFPED*>(&st().KI), kept.data(), sizeof(KIFPED));
    // Qt stacks override cursors, so the one set above needs exactly one restore.
    QApplication::restoreOverrideCursor();
    // A book that can't be read to its end leaves the totals shown before.
    if (r.rows == 0 && !r.ok()) return;
    // Only a total that is too wide gets this far: with 120 records and one such sum, rows is 120
    // and the reason is shown. A read error has rows 0 and has already returned without a second
    // message, because the engine has shown its own.
    if (!r.ok()) {
        errors().notify(r.refusal, "Podaci KIF-PDV");
        return;
    }
    const KifTotals& t = r.totals;
    // Values are matched to the labels by position alone, so a total added or moved here needs the
    // same change in the constructor.
    showTotals({t.W1_IZN, t.W1_IZP, t.W1_IZI, t.W1_OSP, t.W1_OSN, t.W1_IPO, t.W1_IPN, t.W1_IPD, t.W1_IFB, t.W1_IRS, t.W1_IDB});
}

} // namespace tolvera
