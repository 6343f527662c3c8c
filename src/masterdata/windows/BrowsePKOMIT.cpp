/*
 * Lists the partners in seven orders, one key to a tab, with a locator picture that suits the
 * key's field. Two callbacks lead on from the list: one makes the UpdatePKOMIT form for a record,
 * the other makes the BrowseKOMITS list of payment terms.
 */
#include "masterdata/windows/BrowsePKOMIT.h"

#include "masterdata/windows/BrowseKOMITS.h"
#include "masterdata/windows/UpdatePKOMIT.h"

namespace tolvera {

using namespace kit;

// The callbacks take the thread as a parameter and capture nothing, because the constructor's own
// pointer is moved into the base in this same call. The named settings must follow the order in
// which their type declares them, so starts has to come after size. The organisational units use
// the picture s255 here and s5000 on the form, so a long text is to be read there.
BrowsePKOMIT::BrowsePKOMIT(ThreadPtr thread)
    : BrowseWindow(std::move(thread), {
          .procedure = "BrowsePKOMIT",
          .title = "Komitenti",
          .file = "PKOMIT",
          .tabs = {{"&Šifra", "KeyU3_SPA", Locator::entry("n_6")},
                   {"&Opština", "KeyU3_OPS", Locator::entry("n_6")},
                   {"&Naziv", "KeyU3_NPA", Locator::entry("s30")},
                   {"&Sjedište", "KeyU3_MPA", Locator::entry("s25")},
                   {"&Žiro račun", "KeyU3_ZIR", Locator::entry("s25")},
                   {"Država", "KeyU3_DRZ", Locator::entry("n_6")},
                   {"Regija", "KeyU3_SRE", Locator::entry("n_4")}},
          // Long texts show their start only.
          .columns = {{"Država", "U3_DRZ", "n_6"},
                      {"Regija", "U3_SRE", "n_4"},
                      {"Opština", "U3_OPS", "n_6"},
                      {"Šifra", "U3_SPA", "n_6"},
                      {"Naziv partnera", "U3_NPA", "s30"},
                      {"Banka", "U3_SIB", "n_6"},
                      {"Sjedište", "U3_MPA", "s25"},
                      {"Adresa", "U3_ADR", "s40", {}, 30},
                      {"Žiro račun", "U3_ZIR", "s25"},
                      {"Institucija registracije", "U3_SU1", "s50", {}, 30},
                      {"Broj pod kojim je reg.", "U3_SU2", "s30"},
                      {"Identifikacioni broj", "U3_MBR", "s20"},
                      {"Poreski broj", "U3_POB", "s10"},
                      {"Orgnizacione jedinice", "U3_ORG", "s255", {}, 40},
                      {"Telefon", "U3_TEL", "s25"},
                      {"Veb stranica", "U3_VEB", "s25"},
                      {"E-mail", "U3_EMA", "s25"},
                      {"Obveznik PDV", "U3_OBV", "n1"},
                      {"Poresko područje", "U3_PPO", "n1"}},
          .buttons = {},
          .form = [](const ThreadPtr& t) { return new UpdatePKOMIT(t); },
          .size = {900, 460},
          // The payment terms of all partners, not limited to the highlighted one.
          .starts = {{"Valute", [](const ThreadPtr& t) { return new BrowseKOMITS(t); }}},
      }) {}

} // namespace tolvera
