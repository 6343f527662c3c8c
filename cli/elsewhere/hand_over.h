#pragma once
// On Linux a command that needs a large library (print: Qt; xlsx:
// libxlsxwriter with minizip, libcrypto and zlib) is run by a program of
// its own beside tolvera-cli, the same commands linked with that library,
// which tolvera-cli becomes for the command. So every other command starts
// without loading it.
#include <string>
#include <vector>

namespace tolvera::cli {

// Becomes `program` (a file name in tolvera-cli's own folder) running
// `command args...`; returns only when it could not, with exit code 1
// after its message.
int handOver(const std::string& command, const std::string& program, const std::vector<std::string>& args);

} // namespace tolvera::cli
