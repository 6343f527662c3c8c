#pragma once
#include <filesystem>

namespace tolvera {

// The folder of the electronic books: TOLVERA_FOLDER when set, otherwise
// C:\Tolvera\ on Windows and the folder Tolvera in the home directory elsewhere.
std::filesystem::path tolveraFolder();

} // namespace tolvera
