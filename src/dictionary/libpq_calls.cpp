/*
 * Holds the pq:: function pointers and settles where their addresses come from. In the loaded
 * build they are null until the first available() fills them from the shared library; otherwise
 * they hold the linked functions' addresses from the start.
 */
#if TOLVERA_HAS_SERVER
#include "dictionary/libpq_calls.h"

#include <mutex>

#if TOLVERA_LIBPQ_LOADED
#include <dlfcn.h>
#endif

namespace tolvera::pq {

#if TOLVERA_LIBPQ_LOADED

#define TOLVERA_PQ_DEFINE(name) decltype(&::name) name = nullptr;
TOLVERA_PQ_FUNCTIONS(TOLVERA_PQ_DEFINE)
#undef TOLVERA_PQ_DEFINE

bool available(std::string* why) {
    // The first call's outcome stays for the whole process: a failed load isn't tried again, and
    // later calls give the same reason.
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        void* lib = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* e = dlerror();
            failure = std::string("PostgreSQL's client library could not be loaded (Debian: libpq5): ") + (e ? e : "libpq.so.5");
            return;
        }
// Only the first missing function is reported, though the rest are still looked up.
#define TOLVERA_PQ_LOAD(name)                                                          \
        name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));                  \
        if (!name && failure.empty()) failure = "libpq.so.5 has no " #name;
        TOLVERA_PQ_FUNCTIONS(TOLVERA_PQ_LOAD)
#undef TOLVERA_PQ_LOAD
    });
    if (!failure.empty() && why) *why = failure;
    return failure.empty();
}

#else

#define TOLVERA_PQ_DEFINE(name) decltype(&::name) name = &::name;
TOLVERA_PQ_FUNCTIONS(TOLVERA_PQ_DEFINE)
#undef TOLVERA_PQ_DEFINE

bool available(std::string*) { return true; }

#endif

} // namespace tolvera::pq
#endif
