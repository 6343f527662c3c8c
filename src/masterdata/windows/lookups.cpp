/*
 * Builds the Lookup records that forms attach to a code field. The caller names its own field, and
 * each function adds the register's file, key and name field and the list window to select from.
 * All of them go through lookupIn(), so the parts are put together in one place.
 */
#include "masterdata/windows/lookups.h"

#include "masterdata/windows/BrowseBANKE1.h"
#include "masterdata/windows/BrowseDRZAVE.h"
#include "masterdata/windows/BrowseOPSTIN.h"
#include "masterdata/windows/BrowsePKOMIT.h"
#include "masterdata/windows/BrowsePPODAC.h"
#include "masterdata/windows/BrowseREGIJE.h"
#include "masterdata/windows/BrowseRPODAC.h"

namespace tolvera {

using namespace kit;

namespace {
// `List` appears only inside the factory, so the resulting Lookup has the same type for every
// register. The lambda captures nothing and makes a new window at each call.
template <class List>
Lookup lookupIn(std::string field, std::string file, std::string key, std::string nameField) {
    return {.field = std::move(field),
            .file = std::move(file),
            .key = std::move(key),
            .nameField = std::move(nameField),
            .list = [](const ThreadPtr& t) { return new List(t); }};
}
} // namespace

Lookup countryLookup(std::string field) { return lookupIn<BrowseDRZAVE>(std::move(field), "DRZAVE", "KeyDA_DRZ", "DA_NAD"); }
Lookup regionLookup(std::string field) { return lookupIn<BrowseREGIJE>(std::move(field), "REGIJE", "KeyREG_SRE", "REG_NAZ"); }
Lookup municipalityLookup(std::string field) {
    return lookupIn<BrowseOPSTIN>(std::move(field), "OPSTIN", "KeyNA_OPS", "NA_NOP");
}
Lookup partnerBankLookup(std::string field, std::string nameField) {
    return lookupIn<BrowseBANKE1>(std::move(field), "BANKE1", "KeyBA1_SIB", std::move(nameField));
}
Lookup partnerLookup(std::string field) { return lookupIn<BrowsePKOMIT>(std::move(field), "PKOMIT", "KeyU3_SPA", "U3_NPA"); }
Lookup companyLookup(std::string field, std::string namePicture) {
    // lookupIn() does not set the name's picture, so it is added afterwards; unitLookup() does the
    // same.
    Lookup l = lookupIn<BrowsePPODAC>(std::move(field), "PPODAC", "KeyU1_PRE", "U1_NPR");
    l.namePicture = std::move(namePicture);
    return l;
}
Lookup unitLookup(std::string field, std::string namePicture) {
    Lookup l = lookupIn<BrowseRPODAC>(std::move(field), "RPODAC", "KeyU2_RAJ", "U2_NRA");
    l.namePicture = std::move(namePicture);
    return l;
}

} // namespace tolvera
