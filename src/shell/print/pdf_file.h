#pragma once
// A report written to a PDF file, whole or not at all.
#include <filesystem>
#include <functional>
#include <string>

#include "shell/report_writer.h"

namespace tolvera::report {

// Writes every page of `pages` into `file` (fonts embedded). The file
// appears only when complete: it is written beside it under another name
// and then put in its place; on any failure (a full disk too) the file of
// that name stays as it was. The PDF replaces only a PDF (or an empty
// file), never another file and never one of the program's own files.
// Returns an empty text on success, else the message that says why nothing
// was written, naming the file.
std::string writePdf(const Pages& pages, const std::filesystem::path& file, const std::string& title,
                     const std::function<bool(int done)>& progress = {});

} // namespace tolvera::report
