/*
 * Builds the form for a record of company banks: the code, then fourteen pairs of bank name and
 * giro account on a single page. The base class gets the controls as data.
 */
#include "masterdata/windows/UpdateBANKE.h"

namespace tolvera {

using namespace kit;

namespace {
std::vector<FormControl> controls() {
    std::vector<FormControl> c{{"Š&ifra - oznaka sloga:", "BA_SIB", "n_6"}};
    // The prompts as the form has always had them: some with a hot key, some without.
    static const char* prompts[14] = {"Banka-1:",   "Banka-2:",   "Banka-3:",   "&Banka-4:",  "&Banka-5:",
                                      "&Banka-6:",  "&Banka-7:",  "Banka-8:",   "Banka-9:",   "Banka-10:",
                                      "&Banka-11:", "&Banka-12:", "&Banka-13:", "&Banka-14:"};
    for (int k = 0; k < 14; ++k) {
        // The first bank's fields have no number, so the suffix stays one behind the prompt: k = 0
        // gives "Banka-1:" on BA_NBA, k = 13 gives "&Banka-14:" on BA_NBA13.
        const std::string n = k == 0 ? "" : std::to_string(k);
        c.push_back({prompts[k], "BA_NBA" + n, "s60"});
        FormControl zir{"&Žiro račun:", "BA_ZIR" + n, "s20"};
        // The account goes beside the name pushed just before it, so the two must stay neighbours
        // in the list.
        zir.beside = true;
        c.push_back(zir);
    }
    return c;
}
} // namespace

UpdateBANKE::UpdateBANKE(ThreadPtr thread)
    : FormWindow(std::move(thread), {
          .procedure = "UpdateBANKE",
          .title = "Banke preduzeća",
          .file = "BANKE",
          .actions = {},
          .cancel = CancelSetting::SaveAndAsk,
          .tabs = {{"Podaci", controls()}},
      }) {}

} // namespace tolvera
