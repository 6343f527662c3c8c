/*
 * Sets up the window in which outgoing invoices are typed in series. A KifEntry holds the values
 * and the rules; the base window gets a pointer to those values and a callback into `enter`, and
 * so works on the same L1 as the rules. The rules object is therefore created before the base
 * window and handed over to this class afterwards.
 */
#include "books/windows/UnosKIFPED.h"

#include "books/windows/entry_items.h"
#include "dictionary/station.h"

namespace tolvera {

using namespace books;
using Kind = EntryItem::Kind;

namespace {

// Each item is bound to its value by the field name, which must also stand in the tab order below.
// The order here is not the order of the cursor: KI_TPF comes after the buyer here, but is visited
// right after KI_RED. The save entry is an item like the others, and reaching it with the cursor
// is what triggers the booking.
std::vector<EntryItem> items() {
    const char* price = "Fakturna cijena";
    const char* finalVat = "Kraj.potrošnja - iznos poreza";
    const char* notPayers = "Iznos PDV kupcima koji nisu PDV obveznici";
    return {
        value("&Preduzeća", "KI_PRE", "N_2", "Šifra preduzeća"),
        value("Radna jedinica", "KI_RAJ", "N_3", "Radna jedinica"),
        value("Redni broj", "KI_RED", "N_8", "Redni broj KIF-a"),
        value("Broj računa", "KI_BRJ", "s20", "Dokumenat"),
        value("Broj:", "KI_JCI", "s20", "JCI_obrazac", false, "JCI obrazac"),
        value("Datum:", "KI_DJC", "d6.", "Datum JCI obrasca", true, "JCI obrazac"),
        value("Datum računa", "KI_DAD", "d6.", "Godina"),
        value("Kupac", "KI_KUP", "N_6", "Dobavlja"),
        choices({Kind::Option, "Tip fakture:", "KI_TPF", "n1", "Tip fakture", false, {}, kifTypes()}),
        choices({Kind::Check, "Avansna faktura", "KI_VPR", "n1", "Vrsta prodaje"}),
        below(money("Iznos fakture-naknade sa porezom:", "KI_IZN", 17, price)),
        below(money("Iznos interne fakture u vanposlovne svrhe:", "KI_IZP", 17, price, true)),
        below(money("Iznos fakrure za izvozne isporuke:", "KI_IZI", 17, price)),
        below(money("Iznos fakt.za ostale isporuke oslob.plaćanja PDV:", "KI_OSP", 15, "Oslobađanja", true)),
        below(money("Osn.obračun PDV kupcima-poreskim obvez.:", "KI_OSN", 15, "Ivoz - nula stope")),
        below(money("Iznos PDV za isporuke poreskim obveznicima:", "KI_IPO", 15, "Reg.kupci - iznos pez poreza", true)),
        below(money("Osn.za obračun PDV kupcima koji nisu PDV obv.:", "KI_IPN", 15, "Reg.kupci - iznos poreza")),
        below(money("Iznos PDV kupcima koji nisu PDV obveznici:", "KI_IPD", 15, "Kraj.potrošnja - onovica", true)),
        below(money("FBiH:", "KI_IFB", 15, finalVat, false, notPayers)),
        below(money("RS:", "KI_IRS", 15, finalVat, true, notPayers)),
        below(money("Distrikt Brčko:", "KI_IDB", 15, finalVat, true, notPayers)),
        below({Kind::Save, "Upis:", std::string(kSaveEntry), "n1B", "Prolaz kroz ovo polje upisuje račun u knjigu"}),
    };
}
} // namespace

// Delegates so that the rules exist before the base is built; a member alone would be initialised
// too late for that. `thread` is copied, not moved, because the order in which the arguments are
// evaluated is not fixed and the other one still reads thread->station.
UnosKIFPED::UnosKIFPED(kit::ThreadPtr thread) : UnosKIFPED(thread, std::make_unique<KifEntry>(*thread->station)) {}

// The base keeps raw pointers to the rules and to L1. They stay valid when `entry` is moved into
// entry_, since the move passes on ownership and leaves the object where it is. Members are
// destroyed before the base, so the base's destructor must not use the values or the callback.
UnosKIFPED::UnosKIFPED(kit::ThreadPtr thread, std::unique_ptr<KifEntry> entry)
    : RapidEntryWindow(std::move(thread), {
          .procedure = "UnosKIFPED",
          .title = "Unos KIF - PDV",
          .book = "KIFPED",
          .files = {"KIFPED", "KUFPED", "OPCIJE", "PKOMIT", "PPODAC", "RPODAC"},
          .values = &entry->L1,
          .items = items(),
          .lookups = {companyCode("KI_PRE", "s25"), unitCode("KI_RAJ", "s30"), partnerCode("KI_KUP", "s30")},
          .listHeading = "Redni broj KIF-a",
          .listColumns = {{"Pred.", "KI_PRE", "N_2"}, {"Redni broj", "KI_RED", "N_8"}},
          .companyField = "KI_PRE",
          .tabOrder = {"KI_PRE", "KI_PRE_list", "KI_RAJ", "KI_RAJ_list", "KI_RED", "KI_TPF", "list", "KI_BRJ", "KI_VPR",
                       "KI_JCI", "KI_DJC", "KI_DAD", "KI_KUP", "KI_KUP_list", "KI_IZN", "KI_IZP", "KI_IZI", "KI_OSP",
                       "KI_OSN", "KI_IPO", "KI_IPN", "KI_IPD", "KI_IFB", "KI_IRS", "KI_IDB", std::string(kSaveEntry)},
          .notInvoice = {"KI_PRE", "KI_RAJ"},
          .enter = [e = entry.get()](std::string_view f, bool back) { return e->enter(f, back); },
      }),
      entry_(std::move(entry)) {}

} // namespace tolvera
