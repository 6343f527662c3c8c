#pragma once
// Whether the tests run on the office server (TOLVERA_TEST_SERVER set, each
// data folder a schema of its own there): the races that only a server
// lets several stations run.
#include <cstdlib>
#include <string>

namespace tolvera::test {

// "" when the tests run on the server; else why a server-only test skips.
inline std::string withoutServer() {
    if (!TOLVERA_HAS_SERVER) return "this build has no server engine";
    const char* s = std::getenv("TOLVERA_TEST_SERVER");
    if (!s || !*s) return "runs on the office server only: TOLVERA_TEST_SERVER is not set";
    return {};
}

} // namespace tolvera::test
