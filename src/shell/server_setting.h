#pragma once
// The office server in the settings file: "Baza" of section "Podaci" holds
// a libpq connection string (no password: libpq reads it from ~/.pgpass,
// PGPASSFILE or PGPASSWORD). TOLVERA_DATABASE, when set, comes first.
#include "shell/settings_file.h"

namespace tolvera {

inline constexpr const char* kDataSection = "Podaci";
inline constexpr const char* kServerKey = "Baza";

// Makes the settings file's server the program's, when it names one.
void useServerSetting(const SettingsFile& settings);

} // namespace tolvera
