#pragma once
// The lookups of codes that other registers hold, each with the register's
// list as its selection list, for every form that names such a code.
#include <string>

#include "shell/windows/form.h"

namespace tolvera {

// A country code (DRZAVE), its name beside it.
kit::Lookup countryLookup(std::string field);
// A region code (REGIJE).
kit::Lookup regionLookup(std::string field);
// A municipality code (OPSTIN).
kit::Lookup municipalityLookup(std::string field);
// A bank record of BANKE1; `nameField` is the bank name shown beside it.
kit::Lookup partnerBankLookup(std::string field, std::string nameField);
// A partner code (PKOMIT), the partner's name beside it.
kit::Lookup partnerLookup(std::string field);
// A company code (PPODAC) and a business-unit code (RPODAC), the name beside
// the code shown in `namePicture` (empty: the whole name).
kit::Lookup companyLookup(std::string field, std::string namePicture = {});
kit::Lookup unitLookup(std::string field, std::string namePicture = {});

} // namespace tolvera
