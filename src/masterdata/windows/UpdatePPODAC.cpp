/*
 * Describes the company form to FormWindow as data: the constructor hands over the file, the
 * captions and three tabs, and the class adds no behaviour of its own. A field is a caption, the
 * name of a U1_ field and a picture.
 */
#include "masterdata/windows/UpdatePPODAC.h"

namespace tolvera {

using namespace kit;

namespace {
// Built apart from the tab list because a multi-line control needs its kind and line count set
// after the caption, field and picture. The result is the only control on the third tab, so its
// height does not have to be shared with other fields.
FormControl orgUnits() {
    FormControl c{"Organizacione jedinice", "U1_ORG", "s1000"};
    c.kind = ControlKind::Text;
    c.lines = 12; // the tab is its own
    return c;
}
} // namespace

// The entries take fewer characters than some fields hold (name 25 of 35,
// seat 20 of 25, tax number 15 of 25), as the pictures say.
UpdatePPODAC::UpdatePPODAC(ThreadPtr thread)
    : FormWindow(std::move(thread), {
          .procedure = "UpdatePPODAC",
          .title = "Preduzeća",
          .file = "PPODAC",
          .actions = {.view = "Upit", .insert = "Dodavanje", .change = "Promjena", .asTitle = true},
          .cancel = CancelSetting::SaveAndAsk,
          .tabs = {{"Pidaci-1",
                    {{"&Država:", "U1_DRZ", "n_6"},
                     {"&Preduzeće:", "U1_PRE", "n_2"},
                     {"&Naziv preduzeća:", "U1_NPR", "s25"},
                     {"&Sjedište:", "U1_MPR", "s20"},
                     {"&Banka:", "U1_SIB", "n_6"},
                     {"Institucija reg.", "U1_SU1", "s50"},
                     {"Broj registracije:", "U1_SU2", "s40"}}},
                   {"Podaci-2",
                    {{"Identifikacioni broj:", "U1_MBR", "s25"},
                     {"&Poreski broj:", "U1_POB", "s15"},
                     {"&Telefoni:", "U1_TEL", "s50"},
                     {"&Fax:", "U1_FAX", "s50"},
                     {"&Veb:", "U1_VEB", "s30"},
                     {"&Email:", "U1_EMA", "s50"}}},
                   {"Organizacione jedinice", {orgUnits()}}},
          .ok = "Upis",
          .cancelCaption = "Zatvori",
      }) {}

} // namespace tolvera
