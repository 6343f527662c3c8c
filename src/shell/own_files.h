#pragma once
// The program's own files by name: what nothing it writes for the user (a
// PDF, a workbook) may ever replace.
#include <filesystem>
#include <optional>
#include <string>

namespace tolvera {

// The name `p` ends in, when it is one of the program's own files in any
// folder: a data file (<LABEL>.sqlite, and the files SQLite keeps beside
// it), an e-book work file or template, or the settings file Tolvera1.INI.
// Compared without regard to case, as Windows names files.
std::optional<std::string> ownFileName(const std::filesystem::path& p);

} // namespace tolvera
