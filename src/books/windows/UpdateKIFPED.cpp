/*
 * Describes the form for a single KIFPED record. `controls` builds the list of fields in display
 * order, the constructor passes it to the general form window as its one tab, and the lookups add
 * names to the three codes. Unlike the rapid entry, the form is given no rules object, so no
 * KifEntry check is wired to its fields.
 */
#include "books/windows/UpdateKIFPED.h"

#include "books/windows/book_controls.h"
#include "masterdata/windows/lookups.h"

namespace tolvera {

using namespace kit;
using namespace books;

namespace {
// Built in pieces because inBox returns a whole group, which is appended control by control. The
// loop over the braced list takes each control by value: the elements of such a list are const and
// could not be moved from.
std::vector<FormControl> controls() {
    const char* price = "Fakturna cijena";
    const char* finalVat = "Kraj.potrošnja - iznos poreza";
    std::vector<FormControl> c = {
        entry("&Preduzeća", "KI_PRE", "N_2", "Šifra preduzeća"),
        entry("Radna jedinica", "KI_RAJ", "N_3", "Radna jedinica", true),
        entry("Redni broj", "KI_RED", "N_8", "Šifra preduzeća"),
        options("Tip fakture:", "KI_TPF", kifTypes(), "Tip fakture"),
    };
    // A reference is enough here: the group returned by inBox lives until the loop ends and is not
    // used afterwards, so its controls can be moved out.
    for (FormControl& x : inBox("JCI obrazac", {entry("Broj:", "KI_JCI", "s20", "JCI_obrazac"),
                                                entry("Datum:", "KI_DJC", "d6.", "Datum JCI obrasca", true)}))
        c.push_back(std::move(x));
    // The invoice number takes 11 characters, though the field holds 20.
    for (FormControl x : {entry("Broj računa", "KI_BRJ", "s11", "Dokumenat"), check("Avansna faktura", "KI_VPR", "Vrsta prodaje", true),
                          entry("Datum računa", "KI_DAD", "d6.", "Godina", true), entry("Kupac", "KI_KUP", "N_6", "Dobavlja"),
                          amount("Iznos fakture-naknade sa porezom:", "KI_IZN", 17, Mark::Comma, price),
                          // the one amount shown as the lists show them
                          amount("Iznos interne fakture u vanposlovne svrhe:", "KI_IZP", 17, Mark::Point, price, true),
                          amount("Iznos fakture za izvozne isporuke:", "KI_IZI", 17, Mark::Comma, price),
                          amount("Iznos fakture za ostale ispor.oslob.plaćanja PDV:", "KI_OSP", 15, Mark::Comma, "Oslobađanja", true),
                          amount("Osnovica za obračun PDV kupcima-por.obveznicima:", "KI_OSN", 15, Mark::Comma, "Ivoz - nula stope"),
                          amount("Iznos PDV za isporuke poreskim obveznicima:", "KI_IPO", 15, Mark::Comma,
                                 "Reg.kupci - iznos pez poreza", true),
                          amount("Osn.za obračun PDV kup.koji nisu PDV obveznici:", "KI_IPN", 15, Mark::Comma,
                                 "Reg.kupci - iznos poreza"),
                          amount("Iznos PDV kupcima koji nisu PDV obveznici:", "KI_IPD", 15, Mark::Comma,
                                 "Kraj.potrošnja - onovica", true)})
        c.push_back(std::move(x));
    // Appended last, so the box of the three regional amounts comes after KI_IPD.
    for (FormControl& x : inBox("Iznos PDV kupcima koji nisu poreski obveznici iz:",
                                {amount("FBiH:", "KI_IFB", 15, Mark::Comma, finalVat),
                                 amount("RS:", "KI_IRS", 15, Mark::Comma, finalVat, true),
                                 amount("Distrikt Brčko:", "KI_IDB", 15, Mark::Comma, finalVat, true)}))
        c.push_back(std::move(x));
    return c;
}
} // namespace

// The lookups are bound by field name to entries from `controls`; a code renamed there must be
// renamed here too.
UpdateKIFPED::UpdateKIFPED(ThreadPtr thread)
    : FormWindow(std::move(thread), {
          .procedure = "UpdateKIFPED",
          .title = "Unos KIF PDV",
          .file = "KIFPED",
          .actions = {.view = "View Record", .insert = "Record Will Be Added", .change = "Record Will Be Changed", .asTitle = true},
          .cancel = CancelSetting::Ask,
          .tabs = {{"Podaci", controls()}},
          .ok = "Upis",
          .cancelCaption = "Izlaz",
          .lookups = {companyLookup("KI_PRE", "s25"), unitLookup("KI_RAJ", "s30"), partnerLookup("KI_KUP")},
      }) {
    // Works on the finished window, so it cannot be part of the description passed to the base.
    fitEntries(*this);
}

// The two names are the fields made with `options` and `check` above instead of `entry` or
// `amount`. Being virtual, this override cannot be reached while the base constructor is still
// running.
void UpdateKIFPED::primed() { keepChoicesLive(*this, {"KI_TPF", "KI_VPR"}); }

} // namespace tolvera
