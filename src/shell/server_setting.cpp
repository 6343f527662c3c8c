/*
 * Passes on the settings file's server entry, outer blanks trimmed; a missing key changes nothing.
 */
#include "shell/server_setting.h"

#include "base/text.h"
#include "dictionary/data_source.h"

namespace tolvera {

void useServerSetting(const SettingsFile& settings) {
    if (auto v = settings.get(kDataSection, kServerKey)) setConfiguredServer(std::string(trimBoth(*v)));
}

} // namespace tolvera
