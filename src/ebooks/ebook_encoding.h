#pragma once
// The character set of an e-book's submission file: UTF-8, as the tax
// administration's portal reads it, or Windows-1250 for whoever still hands
// in files of the old form. The work files stay Windows-1250 either way.
#include <optional>
#include <string>
#include <string_view>

namespace tolvera {

enum class EbookEncoding { Utf8, Windows1250 };

// "UTF-8", "Windows-1250": the settings file's values.
const char* encodingName(EbookEncoding e);
// The settings file's values and the CLI's "utf-8"/"windows-1250", in any
// case; nullopt for anything else.
std::optional<EbookEncoding> parseEncoding(std::string_view s);

// Where the choice is kept: section "TolveraExport", key "Kodiranje" of the
// settings file in the data folder.
extern const char* const kEbookSettingsSection;
extern const char* const kEbookEncodingKey;

// The bytes of a Windows-1250 text in UTF-8.
std::size_t utf8Size(std::string_view cp1250);

} // namespace tolvera
