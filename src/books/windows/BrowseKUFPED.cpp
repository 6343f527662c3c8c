/*
 * Describes the list of KUFPED records to the general browse window: keys for the tabs, fields and
 * pictures for the columns, captions for the buttons. A single record opens in UpdateKUFPED and a
 * series of invoices in UnosKUFPED, each created by its factory only when asked for.
 */
#include "books/windows/BrowseKUFPED.h"

#include "books/windows/UnosKUFPED.h"
#include "books/windows/UpdateKUFPED.h"
#include "books/windows/book_browse.h"

namespace tolvera {

using namespace kit;

// The supplier's invoice number is located as text of up to 20 characters, so letters can be
// typed, unlike the digits-only locator of the KIF list. The amounts have the widths of the entry
// window: 17 for the invoice amounts, 15 for the taxes and the flat compensation, 14 for the
// costs. A width changed in one place should be changed in the other, or a value that can be typed
// may not fit its column. The designated members must stay in the order in which their struct
// declares them.
BrowseKUFPED::BrowseKUFPED(ThreadPtr thread)
    : BrowseWindow(std::move(thread), {
          .procedure = "BrowseKUFPED",
          .title = "Podaci KUF-PDV",
          .file = "KUFPED",
          .tabs = {{"Preduzeće", "KeyKUKPRED", Locator::entry("N_2")},
                   {"Dobavljač", "KeyKUKDOBAV", Locator::entry("N_6")},
                   {"Broj fakture dobavljača", "KeyKUKBROJFAKTURE", Locator::entry("s20")},
                   {"Radna jedinica", "KeyKURAJ", Locator::entry("N_3")}},
          .columns = {{"Pred.", "KU_PRE", "N_2"},
                      {"RJ", "KU_RAJ", "N_3"},
                      {"Redni broj", "KU_RED", "N_8"},
                      {"TPF", "KU_TPF", "n3"},
                      {"Broj fakture", "KU_BRJ", "s20"},
                      {"VS", "KU_VRS", "n1"},
                      {"VPR", "KU_VPR", "n1"},
                      {"Datum dok.", "KU_DAD", "d6."},
                      {"Datum obrade", "KU_DAO", "d6."},
                      {"Datum prijema fakture", "KU_DAP", "d6."},
                      {"JCI_obrazac", "KU_JCI", "s20"},
                      {"Datum JCI obrasca", "KU_DJC", "d6."},
                      {"Dobav.", "KU_DOB", "N_6"},
                      {"Iznos fakture bez poreza", "KU_INP", "n-17.2"},
                      {"Izn.fakt.sa porezom", "KU_IZN", "n-17.2"},
                      {"Izn.pauš.naknade", "KU_IZP", "n-15.2"},
                      {"Uk.iznos ulaznog por.", "KU_IUP", "n-15.2"},
                      {"Ul.por.koji se može odbiti", "KU_UPO", "n-15.2"},
                      {"Ul.por.koji se ne može odbiti", "KU_UPN", "n-15.2"},
                      {"Iznos PDV kupcima koji nisu PDV obveznici FBiH", "KU_IFB", "n-15.2"},
                      {"Iznos PDV kupcima koji nisu PDV obveznici RS", "KU_IRS", "n-15.2"},
                      {"Iznos PDV kupcima koji nisu PDV obveznici distrikt Brčko", "KU_IDB", "n-15.2"},
                      {"Iznos carine", "KU_ICA", "n-14.2"},
                      {"Iznos prevoza", "KU_PRZ1", "n-14.2"},
                      {"Iznos zav. troš.", "KU_ZAT", "n-14.2"},
                      {"Iznos ostalih tro.", "KU_OST", "n-14.2"},
                      {"Iznos akcize", "KU_AKC", "n-14.2"},
                      {"Iznos prelevmana", "KU_PRV", "n-14.2"}},
          .buttons = {.view = "Vidi", .insert = "Upis", .change = "Promjena", .remove = "Brisanje", .select = "&Select",
                      .close = "Zatvori"},
          .form = [](const ThreadPtr& t) { return new UpdateKUFPED(t); },
          .size = {980, 480},
          .starts = books::bookStarts("Unos", [](const ThreadPtr& t) { return new UnosKUFPED(t); }, this, "UpitKUFPED"),
      }) {
    // Has to follow the base constructor, as it is given the finished window; the query name must
    // stay the same as in the description above.
    books::holdQueries(*this, "UpitKUFPED");
}

} // namespace tolvera
