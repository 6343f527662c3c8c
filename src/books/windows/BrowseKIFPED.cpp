/*
 * Describes the list of KIFPED records to the general browse window, which does the work from that
 * description. The tabs name the keys to sort by, the columns name the fields with their pictures,
 * and two factories create the other windows on demand: UpdateKIFPED for a single record,
 * UnosKIFPED for a series.
 */
#include "books/windows/BrowseKIFPED.h"

#include "books/windows/UnosKIFPED.h"
#include "books/windows/UpdateKIFPED.h"
#include "books/windows/book_browse.h"

namespace tolvera {

using namespace kit;

// The factories take the thread as an argument instead of capturing it, since `thread` is moved
// into the base. `this` reaches bookStarts before the base window is built, so there it may be
// kept for later but not used as a window. Tabs, columns and pictures are tied to KIFPED by name
// only; a renamed field or key has to be followed here by hand.
BrowseKIFPED::BrowseKIFPED(ThreadPtr thread)
    : BrowseWindow(std::move(thread), {
          .procedure = "BrowseKIFPED",
          .title = "Knjiga izlaznih faktura - PDV",
          .file = "KIFPED",
          // The invoice-number locator takes digits only, though the number is a text.
          .tabs = {{"Preduzeće", "KeyKIFPREDUZECE", Locator::entry("N_2")},
                   {"Kupac", "KeyKIFKUPAC", Locator::entry("N_6")},
                   {"Broj fakture", "KeyKIFBROJFAKTURE", Locator::entry("n_8")},
                   {"Radna jedinica", "KeyKIRAJ", Locator::entry("N_3")}},
          .columns = {{"Pred.", "KI_PRE", "N_2"},
                      {"RJ", "KI_RAJ", "N_3"},
                      {"Redni broj", "KI_RED", "N_8"},
                      {"Tip fakt.", "KI_TPF", "n3"},
                      {"Broj računa", "KI_BRJ", "s20"},
                      {"VPR", "KI_VPR", "n1"},
                      {"Datum računa", "KI_DAD", "d6."},
                      {"JCI_obrazac", "KI_JCI", "s20"},
                      {"Datum JCI obrasca", "KI_DJC", "d6."},
                      {"Kupac", "KI_KUP", "N_6"},
                      {"Izn.fakt.sa por.", "KI_IZN", "n-17.2"},
                      {"Izn.int.fakt.u vanposlovne svrhe", "KI_IZP", "n-17.2"},
                      {"Iznfakt.za izv. isporuke", "KI_IZI", "n-17.2"},
                      {"Izn.fakt.za ost.isp.oslob. plaćanja PDV", "KI_OSP", "n-15.2"},
                      {"Osn.za obračun PDV kupcima-poreskim obveznicima", "KI_OSN", "n-15.2"},
                      {"Iznos PDV za isp.por.obv.", "KI_IPO", "n-15.2"},
                      {"Osn.za obr.PDV kup.koji nisu PDV obv.", "KI_IPN", "n-15.2"},
                      {"Izn.PDV kup.koji nisu PDV obv.", "KI_IPD", "n-15.2"},
                      {"Izn.PDV kup.koji nisu PDV obv.FBiH", "KI_IFB", "n-15.2"},
                      {"Izn.PDV kup.koji nisu PDV obv.RS", "KI_IRS", "n-15.2"},
                      {"IznPDV kupkoji nisu PDV obv.distrikt Brčko", "KI_IDB", "n-15.2"}},
          .buttons = {.view = "Vidi", .insert = "Upis", .change = "Promjena", .remove = "Brisanje", .select = "",
                      .close = "Zatvori"},
          .form = [](const ThreadPtr& t) { return new UpdateKIFPED(t); },
          .size = {980, 480},
          .starts = books::bookStarts("Upis", [](const ThreadPtr& t) { return new UnosKIFPED(t); }, this, "UpitKIFPED"),
      }) {
    // Takes the window itself and so waits for the body, when the base is complete. The name is
    // the one given to bookStarts above; change them together.
    books::holdQueries(*this, "UpitKIFPED");
}

} // namespace tolvera
