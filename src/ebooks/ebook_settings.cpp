/*
 * Loads and saves the e-books' encoding as one settings value, written with encodingName and read
 * back with parseEncoding, so the two must agree on the spelling.
 */
#include "ebooks/ebook_settings.h"

#include "shell/settings_file.h"

namespace tolvera {

EbookEncoding savedEncoding(const SettingsFile& settings, std::string* warning) {
    const auto value = settings.get(kEbookSettingsSection, kEbookEncodingKey);
    if (!value) return EbookEncoding::Utf8;
    if (auto e = parseEncoding(*value)) return *e;
    // Without a `warning` to fill, an unknown value falls back to UTF-8 silently.
    if (warning)
        *warning = "U " + settings.path().filename().string() + " je [" + kEbookSettingsSection + "] " +
                   kEbookEncodingKey + "=" + *value + ", a može biti UTF-8 ili Windows-1250: e-knjiga se piše u UTF-8.";
    return EbookEncoding::Utf8;
}

bool saveEncoding(SettingsFile& settings, EbookEncoding e, std::string* error) {
    return settings.set(kEbookSettingsSection, kEbookEncodingKey, std::string_view(encodingName(e)), error);
}

} // namespace tolvera
