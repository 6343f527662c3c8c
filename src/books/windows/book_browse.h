#pragma once
// What the two book browses share: their buttons and the period queries'
// button, which stays disabled until the queries are there.
#include "shell/windows/browse.h"

namespace tolvera::books {

// The start buttons: the rapid entry `entry` (caption `caption`), then "Obrada".
std::vector<kit::StartButton> bookStarts(std::string caption, kit::WindowFactory entry);
// "Obrada" stays disabled until the period queries come.
void holdQueries(kit::BrowseWindow& browse);

} // namespace tolvera::books
