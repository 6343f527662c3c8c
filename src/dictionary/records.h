#pragma once
// The seventeen files of the dictionary, and a lookup of their layouts.
#include <string_view>
#include <vector>

#include "dictionary/records/banke.h"
#include "dictionary/records/banke1.h"
#include "dictionary/records/drzave.h"
#include "dictionary/records/kifispor.h"
#include "dictionary/records/kifped.h"
#include "dictionary/records/komits.h"
#include "dictionary/records/konrob.h"
#include "dictionary/records/kufnabav.h"
#include "dictionary/records/kufped.h"
#include "dictionary/records/opcije.h"
#include "dictionary/records/opstin.h"
#include "dictionary/records/pdvprv.h"
#include "dictionary/records/pkomit.h"
#include "dictionary/records/ppodac.h"
#include "dictionary/records/regije.h"
#include "dictionary/records/regured.h"
#include "dictionary/records/rpodac.h"

namespace tolvera {

// Every layout, in the order of the station's members.
const std::vector<const Layout*>& allLayouts();
// By label ("KUFPED"); nullptr when unknown.
const Layout* layoutByLabel(std::string_view label);

} // namespace tolvera
