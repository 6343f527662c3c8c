#pragma once
// The one error manager of the program: the file-access messages with their
// fixed English texts and kinds, and the program's own Bosnian notices.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/message.h"

namespace tolvera {

enum class Msg {
    OpenFailed,          // "File Access Error" (fatal)
    CreateFailed,        // "File Creation Error" (fatal)
    AccessDenied,        // "Access Denied"
    InvalidKey,          // "Invalid Key"
    KeyNotBuilt,         // "Key was not built" (fatal)
    InvalidFile,         // "Invalid File" (fatal)
    CloseFailed,         // "File Access Error", could not be closed
    FileUsage,           // "File Usage Error" (fatal)
    DuplicateKey,        // "Duplicate Key Error"
    InsertFailed,        // "Record Insert Error"
    AutoIncrement,       // "Auto Increment Error" (question)
    ChangedByOther,      // "Record Was Not Updated"
    UpdateFailed,        // "Record was not updated"
    UpdateRetry,         // "Record Update Error" (question, Cancel default)
    DeleteFailed,        // "Record was not deleted"
    DeleteRetry,         // "Record Delete Error" (question, Cancel default)
    ConfirmDelete,       // "Confirm Delete" (question)
    TransactionCancelled,// "Transaction cancelled"
    RetrievalFailed,     // "Record Retrieval Error"
    RetrievalChanged,    // "Record Retrieval Error", changed or deleted by another station
    RecordHeld,          // "Record not read"
    SaveRecord,          // "Save Record" (form question, Cancel default)
    ChangesLost,         // "Changes will be lost!" (form question)
};

// What the placeholders of a message stand for.
struct MsgArgs {
    std::string file;       // %File
    std::string key;        // %Key and %Message (the key's written name)
    std::string errorText;  // %ErrorText: the system's error text and its number in parentheses
    std::string errorCode, error, fileErrorCode, fileError; // "Invalid File"
};

// What a fatal message adds to its text in a window.
inline constexpr std::string_view kFatalEnding = "  Press OK to end this application";

// Thrown by the default fatal handler where the program must not simply exit
// (tests install it); the desktop program and tolvera-cli end the process.
struct FatalError {
    std::string text;
};

class ErrorManager {
public:
    static ErrorManager& instance();

    void setSink(MessageSink* sink);
    MessageSink* sink() const;

    // The window procedure in whose window messages appear ("" for none).
    void setProcedure(std::string name);
    std::string procedure() const;

    // Builds the message of the table, shows it and returns the answer.
    // A fatal message shows with "  Press OK to end this application" added
    // and then calls the fatal handler, which does not return.
    Button report(Msg m, const MsgArgs& args = {});
    // The message of the table without showing it (for tests and the CLI).
    Message build(Msg m, const MsgArgs& args = {}) const;

    // The program's own checks: a Bosnian text in a box with OK.
    void notify(const std::string& text, const std::string& title = {});
    // A Bosnian question with Yes and No; true on Yes. Enter answers
    // `defaultButton`.
    bool ask(const std::string& text, const std::string& title = {}, Button defaultButton = Button::Yes);

    // Called after a fatal message; must not return. The default ends the
    // process with exit code 3. Tests throw FatalError instead.
    void setFatalHandler(std::function<void(const Message&)> h);

private:
    ErrorManager() = default;
    mutable std::mutex mu_;
    MessageSink* sink_ = nullptr;
    std::string procedure_;
    std::function<void(const Message&)> fatal_;
};

inline ErrorManager& errors() { return ErrorManager::instance(); }

// While one lives on a thread, the program's own notices of that thread
// (notify) are kept in it, in order, instead of being shown one box each:
// a run shows them together once it is done. Questions and file errors
// are shown as ever.
class KeptNotices {
public:
    KeptNotices();
    ~KeptNotices();
    KeptNotices(const KeptNotices&) = delete;
    KeptNotices& operator=(const KeptNotices&) = delete;

    // Whether a notice of this thread is kept (and then keeps it).
    static bool keep(const Message& m);
    std::vector<Message> take() { return std::move(kept_); }

private:
    std::vector<Message> kept_;
    KeptNotices* outer_;
};

} // namespace tolvera
