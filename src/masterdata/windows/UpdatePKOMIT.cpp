/*
 * Edits a partner on four pages: address data, registration and contacts, organisational units,
 * and VAT. Helper functions build the controls, and four lookups tie the country, region,
 * municipality and bank codes to their own files. check() refuses a partner without a code.
 */
#include "masterdata/windows/UpdatePKOMIT.h"

#include <QWidget>

#include "dictionary/error_manager.h"
#include "masterdata/windows/lookups.h"

namespace tolvera {

using namespace kit;

namespace {
// Names the three settings a plain entry needs and leaves the rest at their defaults. The strings
// are taken by value and moved on, so callers may pass literals.
FormControl text(std::string prompt, std::string field, std::string picture) {
    return {.prompt = std::move(prompt), .field = std::move(field), .picture = std::move(picture)};
}
// The units are free text and may be long, so they get a multi-line box twelve lines high and a
// page of their own.
FormControl units() {
    FormControl c = text("Organizacione jedinice", "U3_ORG", "s5000");
    c.kind = ControlKind::Text;
    c.lines = 12;
    return c;
}
// The field holds the position of the choice as one digit, so the order of the captions is part of
// the data: for U3_PPO, "Republika Srpska" is 2.
FormControl radios(std::string prompt, std::string field, std::vector<std::string> options) {
    return {.prompt = std::move(prompt), .field = std::move(field), .picture = "n1", .kind = ControlKind::Option,
            .options = std::move(options)};
}
} // namespace

// The last lookup names BA1_NB1 as the field to show, where the bank's main name would be BA1_NBA.
UpdatePKOMIT::UpdatePKOMIT(ThreadPtr thread)
    : FormWindow(std::move(thread), {
          .procedure = "UpdatePKOMIT",
          .title = "Komitenti",
          .file = "PKOMIT",
          .actions = {.view = "Upit", .insert = "Dodavanje", .change = "Promjena", .asTitle = true},
          .cancel = CancelSetting::SaveAndAsk,
          // The captions as the form has always had them.
          .tabs = {{"Pidaci-1",
                    {text("&Država:", "U3_DRZ", "n_6"),
                     text("Regija:", "U3_SRE", "n_4"),
                     text("&Opština:", "U3_OPS", "n_6"),
                     text("&Šifra komitenta:", "U3_SPA", "n_6"),
                     text("&Banka:", "U3_SIB", "n_6"),
                     text("Naziv komitenta:", "U3_NPA", "s30"),
                     text("&Sjedište:", "U3_MPA", "s25"),
                     text("&Adresa:", "U3_ADR", "s40")}},
                   {"Podaci-2",
                    {text("Institucija registracije:", "U3_SU1", "s50"),
                     text("Broj pod kojim je reg.", "U3_SU2", "s30"),
                     text("Identifikacioni broj:", "U3_MBR", "s25"),
                     text("&Poreski broj:", "U3_POB", "s15"),
                     // The stored fields hold 80.
                     text("&Telefoni:", "U3_TEL", "s25"),
                     text("&Veb stranica:", "U3_VEB", "s25"),
                     text("&Email:", "U3_EMA", "s25")}},
                   {"Organizacione jedinice", {units()}},
                   {"Podaci za PDV",
                    {radios("Obveznik PDV", "U3_OBV", {"Da", "Ne"}),
                     radios("Poresko područje", "U3_PPO", {"Federacija BiH", "Republika Srpska", "Distrikt Brčko"})}}},
          .ok = "Upis",
          .cancelCaption = "Zatvori",
          // The bank shows the first further bank name of its record.
          .lookups = {countryLookup("U3_DRZ"), regionLookup("U3_SRE"), municipalityLookup("U3_OPS"),
                      partnerBankLookup("U3_SIB", "BA1_NB1")},
      }) {}

// Zero stands for no code, the same rule UpdateKOMITS::check() applies to the partner it is given.
// Other fields are not tested here, so a partner may be kept without a name or a bank.
bool UpdatePKOMIT::check() {
    // The books name partners by code: a partner without one could not be told.
    if (st().PKO.U3_SPA == 0) {
        errors().notify("Šifra komitenta mora biti upisana.");
        // The code is on the first page, and the user may be on another one. That page is brought
        // forward before the focus is set, so that the field is in view. The test covers a form
        // without a tab widget.
        if (tabs()) tabs()->setCurrentIndex(0);
        control("U3_SPA")->setFocus();
        return false;
    }
    return true;
}

} // namespace tolvera
