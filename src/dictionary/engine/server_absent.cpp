// A build without the office server's engine: a server configured for it
// is refused when a file opens; nothing else can reach these.
#if !TOLVERA_HAS_SERVER
#include "dictionary/engine/file_state.h"

namespace tolvera {

using namespace engine;

void FileInstance::openOnServer() {
    errors().report(Msg::OpenFailed, args(name(), "this build of the program has no server engine (0)"));
}
bool FileInstance::serverFetch(int, const std::vector<int>*) { return false; }
bool FileInstance::serverFill(int) { return false; }
bool FileInstance::serverReread() { return false; }
// Zero is also what the real engine returns after a failed count, so the value alone doesn't mean
// an empty table.
std::int64_t FileInstance::serverRecords() { return 0; }
bool FileInstance::serverInsert(int*) { return false; }
bool FileInstance::serverUpdate() { return false; }
std::string FileInstance::serverDelete() { return kNotKeyed; }
// The reason is set before the refusal, so the caller has a text to go with the false.
bool FileInstance::serverReserve(int, std::string& why) {
    why = kNotKeyed;
    return false;
}
void FileInstance::serverDropReserved(std::int64_t) {}
bool FileInstance::serverDeferKeys() { return false; }
// True because no added rows are held back here: there is nothing to write, and the caller's text
// stays as it was.
bool FileInstance::serverFlush(std::string&) { return true; }
bool FileInstance::serverFlushForRead() { return true; }
bool FileInstance::serverJoinOn(FileInstance&, int, const std::vector<int>&, const std::vector<int>&) { return false; }
void FileInstance::serverJoined() {}
bool FileInstance::serverBeginTransaction() { return false; }
bool FileInstance::serverCommitTransaction() { return false; }
void FileInstance::serverRollbackTransaction() {}
bool FileInstance::serverBeginSnapshot() { return false; }
void FileInstance::serverEndSnapshot() {}

} // namespace tolvera
#endif
