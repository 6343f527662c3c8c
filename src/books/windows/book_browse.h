#pragma once
// What the two book browses share: their buttons and the period queries'
// button, which stays disabled until the queries are there.
#include "shell/windows/browse.h"

namespace tolvera::books {

// The start buttons: the rapid entry `entry` (caption `caption`), then
// "Obrada", which starts the period query registered as `query`. When the
// rapid entry closes, `browse` shows what it booked.
std::vector<kit::StartButton> bookStarts(std::string caption, kit::WindowFactory entry, kit::BrowseWindow* browse,
                                         const std::string& query);
// "Obrada" stays disabled while no period query is registered as `query`.
void holdQueries(kit::BrowseWindow& browse, const std::string& query);

} // namespace tolvera::books
