/*
 * Sets up the window in which incoming invoices are typed in series, with a KufEntry behind it.
 * The base window edits the values in the entry's L1 and reports each field entered to
 * KufEntry::enter, whose rules rely on the tab order given here. Some amounts are filled by those
 * rules rather than typed from scratch: the total and the two shares of the input tax.
 */
#include "books/windows/UnosKUFPED.h"

#include "books/windows/entry_items.h"
#include "dictionary/station.h"

namespace tolvera {

using namespace books;
using Kind = EntryItem::Kind;

namespace {

// The list gives the items, not the path of the cursor, which the tab order sets. KU_JCI is a text
// of 20 characters here, though the rules later read its leading digits as a number. KU_IZN,
// KU_UPO and KU_UPN are ordinary items although the rules compute them: a value typed over them
// lasts until the cursor enters KU_IZN again.
std::vector<EntryItem> items() {
    const char* year = "Godina";
    const char* noDeduct = "PDV koji se ne može odbiti";
    const char* costs = "Kalk.kategorije koje ulaze u osnovicu PDV";
    const char* finalVat = "Kraj.potrošnja - iznos poreza";
    return {
        value("&Preduzeća", "KU_PRE", "N_2", "Šifra preduzeća"),
        value("Radna jedinica", "KU_RAJ", "N_3", "Radna jedinica"),
        value("Redni broj", "KU_RED", "N_8", "Redni broj KUF-a"),
        value("Datum obrade", "KU_DAO", "d6.", year),
        value("Broj računa", "KU_BRJ", "s20", "Broj računa dobavljača"),
        value("Datum računa", "KU_DAD", "d6.", year),
        value("Broj:", "KU_JCI", "s20", "JCI_obrazac", false, "JCI obrazac"),
        value("Datum:", "KU_DJC", "d6.", "Datum JCI obrasca", true, "JCI obrazac"),
        value("Datum prijema fakture:", "KU_DAP", "d6.", "Datum prijema fakture"),
        value("Datum uplate PDV za uvoznu robu", "KU_DAU", "d6.", year),
        value("&Dobavljač", "KU_DOB", "N_6", "Dobavlja"),
        choices({Kind::Option, "Tip fakture:", "KU_TPF", "n1", "Tip fakture", false, {}, kufTypes()}),
        choices({Kind::Option, "Vrsta nabavke", "KU_VRS", "n1", "Vrsta robe", false, {}, purchaseKinds()}),
        choices({Kind::Check, "Avansna faktura", "KU_VPR", "n1", "Vrsta prodaje"}),
        below(money("Iznos fakture bez poreza", "KU_INP", 17, "Fakturna cijena")),
        below(money("Uk.iznos ulaznog poreza", "KU_IUP", 15, "Ukupni iznos ulaznog poreza", true)),
        below(money("Iznos fakture sa porezom", "KU_IZN", 17, "Fakturna cijena")),
        below(money("Iznos paušalne naknade", "KU_IZP", 15, "Osnovni poreza", true)),
        below(money("Ulazni por.koji se može odbiti", "KU_UPO", 15, "Ne odbit - uvoz")),
        below(money("Ul.por.koji se ne može odbiti", "KU_UPN", 15, "Ne odbit - domaći proizvodi", true)),
        below(money("FBiH", "KU_IFB", 15, finalVat, false, noDeduct)),
        below(money("RS:", "KU_IRS", 15, finalVat, true, noDeduct)),
        below(money("DB:", "KU_IDB", 15, finalVat, true, noDeduct)),
        below({Kind::Save, "Upis:", std::string(kSaveEntry), "n1B", "Prolaz kroz ovo polje upisuje račun u knjigu"}),
        below(money("Iznos carine:", "KU_ICA", 14, "Iznos carine", false, costs)),
        below(money("Iznos prevoza:", "KU_PRZ1", 14, "Zavisni troškovi", true, costs)),
        below(money("Iznos zavis.troškova:", "KU_ZAT", 14, "Zavisni troškovi", true, costs)),
        below(money("Iznos ost.troškova:", "KU_OST", 14, "Ostali troškovi", false, costs)),
        below(money("Iznos akcize:", "KU_AKC", 14, "Akciza", true, costs)),
        below(money("Iznos prelevmana:", "KU_PRV", 14, "Prelevman", true, costs)),
    };
}
} // namespace

// The rules object has to be there before the base constructor runs, which is why this constructor
// creates it and passes it on to the private one.
UnosKUFPED::UnosKUFPED(kit::ThreadPtr thread) : UnosKUFPED(thread, std::make_unique<KufEntry>(*thread->station)) {}

// The tab order is part of the rules. KU_RED sets the type to 1, KU_TPF lets it be chosen and
// KU_DAO reads it: type 4 turns KU_VRS to 2 there, just before KU_VRS is visited. KU_JCI and
// KU_DJC must stay between KU_DAD and KU_DAP, the fields the cursor jumps to when it passes over
// them, and KU_INP and KU_IUP must come before KU_IZN, which adds them. Move a field only together
// with its rule in KufEntry::enter. The callback holds a plain pointer, valid as long as entry_
// owns the object.
UnosKUFPED::UnosKUFPED(kit::ThreadPtr thread, std::unique_ptr<KufEntry> entry)
    : RapidEntryWindow(std::move(thread), {
          .procedure = "UnosKUFPED",
          .title = "Unos KUF - PDV",
          .book = "KUFPED",
          .files = {"KUFPED", "OPCIJE", "PKOMIT", "PPODAC", "RPODAC"},
          .values = &entry->L1,
          .items = items(),
          .lookups = {companyCode("KU_PRE", "s25"), unitCode("KU_RAJ", "s30"), partnerCode("KU_DOB", "s30")},
          .listHeading = "Redni broj KUF-a",
          .listColumns = {{"Pred.", "KU_PRE", "N_2"}, {"Redni broj", "KU_RED", "N_8"}},
          .companyField = "KU_PRE",
          // The cost amounts follow the save entry: they go with the next invoice booked.
          .tabOrder = {"KU_PRE", "KU_RAJ_list", "KU_RAJ", "list", "KU_RED", "KU_TPF", "KU_DAO", "KU_VRS", "KU_BRJ",
                       "KU_VPR", "KU_DAD", "KU_JCI", "KU_DJC", "KU_DAP", "KU_DAU", "KU_DOB", "KU_DOB_list", "KU_INP",
                       "KU_IUP", "KU_IZN", "KU_IZP", "KU_UPO", "KU_UPN", "KU_IFB", "KU_IRS", "KU_IDB",
                       std::string(kSaveEntry), "KU_PRE_list", "KU_ICA", "KU_PRZ1", "KU_ZAT", "KU_OST", "KU_AKC",
                       "KU_PRV"},
          .notInvoice = {"KU_PRE", "KU_RAJ"},
          .enter = [e = entry.get()](std::string_view f, bool back) { return e->enter(f, back); },
      }),
      entry_(std::move(entry)) {}

} // namespace tolvera
