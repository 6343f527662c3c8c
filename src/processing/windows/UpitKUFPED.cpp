/*
 * Sets up the KUF query on PeriodQuery with three buttons, one for each processing list. The
 * trailing `true` is QueryButton::staysOpen: it brings the user back here to pick another list,
 * while closing "Svi podaci" finishes the query as well.
 */
#include "processing/windows/UpitKUFPED.h"

#include "processing/windows/ObradaKUFPED.h"
#include "processing/windows/ObradaKUFPED1.h"
#include "processing/windows/ObradaKUFPED2.h"

namespace tolvera {

using namespace kit;

UpitKUFPED::UpitKUFPED(ThreadPtr thread)
    : PeriodQuery("UpitKUFPED", std::move(thread), "Upit KUF",
                  {"- U polje \"Broj stranice\" upisujete broj zadnje odštampane", "stranice uvećan za jedan.",
                   "- u polje \"Redni broj' upisujete broj zadnjeg odštampanog", "rednog broja uvećan za jedan."},
                  {{"Svi podaci", [](const ThreadPtr& t) { return new ObradaKUFPED(t); }},
                   {"Domaća roba", [](const ThreadPtr& t) { return new ObradaKUFPED1(t); }, true},
                   {"Uvoz", [](const ThreadPtr& t) { return new ObradaKUFPED2(t); }, true}}) {}

} // namespace tolvera
