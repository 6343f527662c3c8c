/*
 * Lists the PDVPRV records on two tabs, the second narrowed to the tax office of the highlighted
 * record, and offers a correction form and a printout. The constructor describes the window to
 * BrowseWindow, while the static entry point prepares a record buffer on a new station so that the
 * list opens at a chosen company. The VAT computation window uses that entry point to show its
 * result.
 */
#include "vat/windows/BrowsePDVPRV.h"

#include "dictionary/station.h"
#include "vat/windows/PrintPDVPRV.h"
#include "vat/windows/UpdatePDVPRV.h"

namespace tolvera {

using namespace kit;

namespace {

// Keeps one numeric picture for all money columns, so their width and decimals change together.
BrowseColumn amount(std::string heading, std::string field) { return {std::move(heading), std::move(field), "n-15.2"}; }

// The returns of the tax office of the return highlighted when the tab is
// chosen (the office record the relation loads for it, by its code); with
// no return highlighted, every return in the office order.
BrowseRange sameOffice() {
    // Only the first key component is bounded. Both ends get the same code, so a highlighted
    // return with PDV_BRJ 101 yields the range 101 to 101.
    return {.components = 1, .bounds = [](Station& st, void* low, void* high) {
                const PDVPRV& cur = st.PDV;
                // Tested before the bounds are written, so without a current row low and high stay
                // untouched.
                if (st.PDV.currentRow() == 0) return false;
                static_cast<PDVPRV*>(low)->PDV_BRJ = cur.PDV_BRJ;
                static_cast<PDVPRV*>(high)->PDV_BRJ = cur.PDV_BRJ;
                return true;
            }};
}

} // namespace

// The print settings are a default argument of PrintPDVPRV, evaluated when the lambda runs. A
// printout thus takes the shared variables as they are at that moment, not as they were when the
// browse opened.
BrowsePDVPRV::BrowsePDVPRV(ThreadPtr thread)
    : BrowseWindow(std::move(thread), {
          .procedure = "BrowsePDVPRV",
          .title = "Podaci za PDV prijavu",
          .file = "PDVPRV",
          .tabs = {{"Podaci", "KeyPDVPRED"}, {"Regionalni broj", "KeyPDVRBJ", {}, sameOffice()}},
          .columns = {{"Pred.", "PDV_PRE", "n_2"},
                      {"Reg.broj", "PDV_BRJ", "n_6"},
                      amount("Isporuke", "PDV_ILP"),
                      amount("Vrijednost izvoza", "PDV_VIZ"),
                      amount("Isporuke oslobođene PDV", "PDV_VOP"),
                      amount("Pdv obračunat na izlaze", "PDV_IZP"),
                      amount("Pdv na isporuke osob.koji nisu PDV FBiH", "PDV_IFB"),
                      amount("Pdv na isporuke osob.koji nisu PDV RS", "PDV_IRS"),
                      amount("Pdv na isporuke osob.koji nisu PDV DB", "PDV_IDB"),
                      amount("Nabavke", "PDV_ULP"),
                      amount("Vrijednost uvoza", "PDV_VUZ"),
                      amount("Vrijednost nabave od poljoprivrednika", "PDV_IPP"),
                      amount("Pdv na ulaze od regisgtrovanih obveznika", "PDV_UP1"),
                      amount("Pdv na uvoz", "PDV_UP2"),
                      amount("Paušalna naknada za poljoprivrednike", "PDV_UP3"),
                      {"Odgovorna osoba", "PDV_OSB", "s30", {}, 30}},
          .buttons = {.insert = "&Upis", .change = "&Promjena", .remove = "&Brisanje", .select = {}, .close = "&Zatvori"},
          .form = [](const ThreadPtr& t) { return new UpdatePDVPRV(t); },
          .size = {900, 420},
          .starts = {{"Štampa", [](const ThreadPtr& t) { return new PrintPDVPRV(t); }}},
          .copies = {.digits = 2, .tip = "Kopije"},
      }) {}

BrowsePDVPRV* BrowsePDVPRV::startAt(std::int32_t company) {
    auto* b = new BrowsePDVPRV(newThread());
    // The buffer is cleared first so that only the company steers the starting position, and it
    // must be filled before startAtBuffer() and open().
    b->st().PDV.clear();
    b->st().PDV.PDV_PRE = company;
    b->startAtBuffer();
    b->open();
    return b;
}

} // namespace tolvera
