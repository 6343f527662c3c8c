#pragma once
// What the two book browses share: their buttons and the period queries'
// button, which starts its query by name (the queries are a subsystem above).
#include "shell/windows/browse.h"

namespace tolvera::books {

// The start buttons: the rapid entry `entry` (caption `caption`), then
// "Obrada", which starts the period query registered as `query`.
std::vector<kit::StartButton> bookStarts(std::string caption, kit::WindowFactory entry, const std::string& query);
// "Obrada" stays disabled while no period query is registered as `query`.
void holdQueries(kit::BrowseWindow& browse, const std::string& query);

} // namespace tolvera::books
