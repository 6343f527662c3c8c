/*
 * Lists the companies in the order of their code, with a locator for the two-digit company number,
 * and edits them through UpdatePPODAC. UpdateOPCIJE opens this same list to look up a company.
 */
#include "masterdata/windows/BrowsePPODAC.h"

#include "masterdata/windows/UpdatePPODAC.h"

namespace tolvera {

using namespace kit;

// The empty fourth item of a column is the place of the group heading, as used in BrowseBANKE1; it
// has to be written so that the width can follow by position. U1_ORG, 255 characters long, is thus
// held to a width of 30.
BrowsePPODAC::BrowsePPODAC(ThreadPtr thread)
    : BrowseWindow(std::move(thread), {
          .procedure = "BrowsePPODAC",
          .title = "Preduzeća",
          .file = "PPODAC",
          .tabs = {{"Preduzeće", "KeyU1_PRE", Locator::entry("n_2")}},
          .columns = {{"Država", "U1_DRZ", "n_6"},
                      {"Pred.", "U1_PRE", "n_2"},
                      {"Naziv preduzeća", "U1_NPR", "s25"},
                      {"Sjedište", "U1_MPR", "s20"},
                      {"Banka", "U1_SIB", "n_6"},
                      {"Institucija reg.", "U1_SU1", "s50", {}, 30},
                      {"Broj registracije", "U1_SU2", "s40", {}, 25},
                      {"Organizacione jedinice", "U1_ORG", "s255", {}, 30},
                      {"Identifikacioni broj", "U1_MBR", "s15"},
                      {"Poreski broj", "U1_POB", "s10"},
                      {"Telefoni:", "U1_TEL", "s50", {}, 25},
                      {"Fax:", "U1_FAX", "s50", {}, 25},
                      {"Email", "U1_EMA", "s50", {}, 25},
                      {"Veb", "U1_VEB", "s30", {}, 25}},
          .buttons = {.insert = "&Upis", .change = "&Promjena", .remove = "&Brisanje", .select = "&Izbor", .close = "Zatvori"},
          .form = [](const ThreadPtr& t) { return new UpdatePPODAC(t); },
          .size = {820, 420},
      }) {}

} // namespace tolvera
