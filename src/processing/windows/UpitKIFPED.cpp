/*
 * Sets up the KIF query on PeriodQuery with its title, instruction lines and a single button. That
 * button leaves staysOpen at false, so the query finishes together with the list it opened.
 */
#include "processing/windows/UpitKIFPED.h"

#include "processing/windows/ObradaKIFPED.h"

namespace tolvera {

using namespace kit;

UpitKIFPED::UpitKIFPED(ThreadPtr thread)
    : PeriodQuery("UpitKIFPED", std::move(thread), "Upit KIF",
                  {"- U polje \"Broj stranice\" upisujete broj zadnje odštampane", "stranice uvećan za jedan.",
                   "- U polje \"Redni broj\" upisujete broj zadnjeg odštampanog", "rednog broja uvećanog za jedan."},
                  {{"&Dalje", [](const ThreadPtr& t) { return new ObradaKIFPED(t); }}}) {}

} // namespace tolvera
