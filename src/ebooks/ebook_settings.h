#pragma once
// The e-books' character set as the settings file keeps it: key
// "Kodiranje" of section "TolveraExport", "UTF-8" or "Windows-1250".
#include <string>

#include "ebooks/ebook_encoding.h"

namespace tolvera {

class SettingsFile;

// UTF-8 when the file has no such key. A value of another kind is no
// choice: UTF-8 then too, and `warning` says so.
EbookEncoding savedEncoding(const SettingsFile& settings, std::string* warning = nullptr);
// False, with the reason in `error`, when the file cannot be written.
bool saveEncoding(SettingsFile& settings, EbookEncoding e, std::string* error = nullptr);

} // namespace tolvera
