/*
 * Edits the payment terms of one partner and accepts them only for a partner that exists. The
 * lookup on KOM_SPA helps to find the code; check() tests it against the partner file and, on a
 * failure, reports it and returns the focus to the field.
 */
#include "masterdata/windows/UpdateKOMITS.h"

#include <QWidget>

#include "dictionary/error_manager.h"
#include "masterdata/windows/lookups.h"

namespace tolvera {

using namespace kit;

UpdateKOMITS::UpdateKOMITS(ThreadPtr thread)
    : FormWindow(std::move(thread), {
          .procedure = "UpdateKOMITS",
          .title = "Unos valute",
          .file = "KOMITS",
          .actions = {.view = "View Record", .insert = "Record Will Be Added", .change = "Record Will Be Changed",
                      .asTitle = true},
          .cancel = CancelSetting::Ask,
          .tabs = {{"Podaci",
                    {{"Komitent:", "KOM_SPA", "n_6"},
                     {"&Valuta dani - kupac:", "KOM_VAL", "n_9"},
                     {"&Valuta dani dobavljač:", "KOM_VA1", "n_9"},
                     {"&Kamatna stopa:", "KOM_STP", "n-7`2"}}}},
          .ok = "Upis",
          .cancelCaption = "Izlaz",
          .lookups = {partnerLookup("KOM_SPA")},
      }) {}

bool UpdateKOMITS::check() {
    // Payment terms belong to a partner of the register.
    Station& s = st();
    // The station's own partner record is used for the search, so what it held before is lost. It
    // is cleared first, then given the key that fetch() searches by.
    s.PKO.clear();
    s.PKO.U3_SPA = s.KOM.KOM_SPA;
    if (s.KOM.KOM_SPA != 0 && s.PKO.fetch(PKOMIT::KeyU3_SPA)) return true;
    // Zero is refused without a search and gets its own message; an unknown code such as 57 is
    // named in the text.
    errors().notify(s.KOM.KOM_SPA == 0 ? std::string("Šifra komitenta mora biti upisana.")
                                       : "Komitent " + std::to_string(s.KOM.KOM_SPA) + " nije upisan u komitente.");
    control("KOM_SPA")->setFocus();
    return false;
}

} // namespace tolvera
