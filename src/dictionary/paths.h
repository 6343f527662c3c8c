#pragma once
#include <filesystem>

namespace tolvera {

// The folder of the electronic books: TOLVERA_FOLDER when set, otherwise
// C:\Tolvera\ on Windows and the folder Tolvera in the home directory elsewhere.
std::filesystem::path tolveraFolder();

// The empty template in that folder that the e-book runs copy over a work file.
inline constexpr const char* kEbookTemplate = "Bris_in.txt";

} // namespace tolvera
