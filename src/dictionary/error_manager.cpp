/*
 * Turns the ids of file-access errors into finished messages and shows them, along with the
 * program's own notices and questions. report() has build() take a row of kTable and fill its
 * placeholders, hands the result to the sink and, for a fatal one, calls the handler and ends the
 * process. notify() and ask() build their message from the texts given. Sink, procedure name and
 * fatal handler are shared by all threads under mu_, while KeptNotices collects notices per
 * thread. Without a sink a question takes its default answer.
 */
#include "dictionary/error_manager.h"

#include <cstdlib>
#include <iostream>

namespace tolvera {

namespace {

// The kind decides buttons and default in build(): Question offers Yes and No with Yes as default,
// QuestionCancel adds Cancel and makes it the default. Both become MessageKind::Question for the
// sink.
enum class Kind { Notice, Question, QuestionCancel, Fatal };

struct Entry {
    Msg id;
    const char* title;
    const char* text; // '|' starts a new line
    Kind kind;
};

// The fixed message table of file access; texts and kinds never change.
const Entry kTable[] = {
    {Msg::OpenFailed, "File Access Error", "File %File could not be opened.  Error: %ErrorText.", Kind::Fatal},
    {Msg::CreateFailed, "File Creation Error", "Error: (%ErrorText) creating %File.", Kind::Fatal},
    {Msg::AccessDenied, "Access Denied", "Could not get write access to %File so trying read-only.", Kind::Notice},
    {Msg::InvalidKey, "Invalid Key", "%File key file is invalid. Key must be rebuilt.", Kind::Notice},
    {Msg::KeyNotBuilt, "Key was not built", "Error: (%ErrorText) repairing key for %File.", Kind::Fatal},
    {Msg::InvalidFile, "Invalid File",
     "%File has an invalid File structure.|Error: %ErrorCode - %Error|FileError: %FileErrorCode - %FileError|", Kind::Fatal},
    {Msg::CloseFailed, "File Access Error", "File %File could not be closed.  Error: %ErrorText.", Kind::Notice},
    {Msg::FileUsage, "File Usage Error", "Attempt to use file (%File) before it was opened", Kind::Fatal},
    {Msg::DuplicateKey, "Duplicate Key Error", "Adding this record creates a duplicate entry for the key: %Message", Kind::Notice},
    {Msg::InsertFailed, "Record Insert Error", "An error was experienced during the creation of a record.|File: %File|Error: %ErrorText.",
     Kind::Notice},
    {Msg::AutoIncrement, "Auto Increment Error",
     "Attempts to automatically number this record have failed.|File: %File|Key: %Key|Error: %ErrorText.|Try Again?", Kind::Question},
    {Msg::ChangedByOther, "Record Was Not Updated", "This record was changed by another station.", Kind::Notice},
    {Msg::UpdateFailed, "Record was not updated", "An error (%ErrorText) was experienced when making changes to the %File file.",
     Kind::Notice},
    {Msg::UpdateRetry, "Record Update Error", "An error was experienced changing this record. Do you want to try to save again?",
     Kind::QuestionCancel},
    {Msg::DeleteFailed, "Record was not deleted", "An error (%ErrorText) was experienced when deleting a record from the %File file.",
     Kind::Notice},
    {Msg::DeleteRetry, "Record Delete Error", "An error was experienced deleting this record. Do you want to try to delete it again?",
     Kind::QuestionCancel},
    {Msg::ConfirmDelete, "Confirm Delete", "Are you sure you want to delete the highlighted record?", Kind::Question},
    {Msg::TransactionCancelled, "Transaction cancelled", "Error: (%ErrorText) attempting to frame the transaction on %File.", Kind::Notice},
    {Msg::RetrievalFailed, "Record Retrieval Error",
     "Error: (%ErrorText) attempting to access a record from the %File file.  Returning to previous window.", Kind::Notice},
    {Msg::RetrievalChanged, "Record Retrieval Error",
     "This record was changed or deleted by another station.|Error: (%ErrorText) attempting to access a record from the %File file.",
     Kind::Notice},
    {Msg::RecordHeld, "Record not read", "A record held by another station was encountered reading from the %File file.", Kind::Notice},
    {Msg::SaveRecord, "Save Record", "Do you want to save the changes to this record?", Kind::QuestionCancel},
    {Msg::ChangesLost, "Changes will be lost!", "Are you sure you want to cancel?", Kind::Question},
};

// Goes on behind the text just put in, so a value that contains the placeholder itself is not
// replaced again and the loop ends. `what` must not be empty, as an empty string is found at every
// position.
void replaceAll(std::string& s, const std::string& what, const std::string& with) {
    for (std::size_t p = 0; (p = s.find(what, p)) != std::string::npos; p += with.size()) s.replace(p, what.size(), with);
}

} // namespace

ErrorManager& ErrorManager::instance() {
    static ErrorManager m;
    return m;
}

void ErrorManager::setSink(MessageSink* sink) {
    std::lock_guard lk(mu_);
    sink_ = sink;
}

MessageSink* ErrorManager::sink() const {
    std::lock_guard lk(mu_);
    return sink_;
}

void ErrorManager::setProcedure(std::string name) {
    std::lock_guard lk(mu_);
    procedure_ = std::move(name);
}

std::string ErrorManager::procedure() const {
    std::lock_guard lk(mu_);
    return procedure_;
}

// An empty function takes the handler away again; report() then goes straight to the exit.
void ErrorManager::setFatalHandler(std::function<void(const Message&)> h) {
    std::lock_guard lk(mu_);
    fatal_ = std::move(h);
}

// The row found is used without a check, so an id added to Msg needs a row in kTable as well.
Message ErrorManager::build(Msg id, const MsgArgs& a) const {
    const Entry* e = nullptr;
    for (const auto& t : kTable)
        if (t.id == id) e = &t;
    Message m;
    m.title = e->title;
    std::string text = e->text;
    // Longer placeholders first, so %ErrorText is not taken for %Error.
    replaceAll(text, "%FileErrorCode", a.fileErrorCode);
    replaceAll(text, "%FileError", a.fileError);
    replaceAll(text, "%ErrorText", a.errorText);
    replaceAll(text, "%ErrorCode", a.errorCode);
    replaceAll(text, "%Error", a.error);
    replaceAll(text, "%File", a.file);
    replaceAll(text, "%Message", a.key);
    replaceAll(text, "%Key", a.key);
    // Comes last, so a '|' inside a filled-in value also turns into a line break.
    replaceAll(text, "|", "\n");
    switch (e->kind) {
    case Kind::Notice:
        m.kind = MessageKind::Notice;
        break;
    case Kind::Question:
        m.kind = MessageKind::Question;
        m.buttons = {Button::Yes, Button::No};
        m.defaultButton = Button::Yes;
        break;
    case Kind::QuestionCancel:
        m.kind = MessageKind::Question;
        m.buttons = {Button::Yes, Button::No, Button::Cancel};
        m.defaultButton = Button::Cancel;
        break;
    case Kind::Fatal:
        m.kind = MessageKind::Fatal;
        text += kFatalEnding;
        break;
    }
    m.text = std::move(text);
    // procedure() locks mu_, which is not recursive, so build() must not be called with mu_ held.
    m.procedure = procedure();
    return m;
}

Button ErrorManager::report(Msg id, const MsgArgs& args) {
    Message m = build(id, args);
    MessageSink* s = sink();
    // The sink is called with mu_ released, as showing a message may lead back into this manager.
    Button b = s ? s->show(m) : m.defaultButton;
    if (!s) std::cerr << m.title << ": " << m.text << "\n";
    if (m.kind == MessageKind::Fatal) {
        // The handler is copied under the lock and called outside it, so it may use the manager
        // itself. If it throws, the exception leaves report(); if it returns, the process still
        // ends with code 3.
        std::function<void(const Message&)> h;
        {
            std::lock_guard lk(mu_);
            h = fatal_;
        }
        if (h) h(m);
        std::exit(3);
    }
    return b;
}

void ErrorManager::notify(const std::string& text, const std::string& title) {
    Message m;
    m.title = title;
    m.text = text;
    m.procedure = procedure();
    // Only notify() asks for this, which is why report() and ask() show their boxes even while
    // notices are kept.
    if (KeptNotices::keep(m)) return;
    if (MessageSink* s = sink()) s->show(m);
    else std::cerr << text << "\n";
}

namespace {
thread_local KeptNotices* keeping = nullptr;
} // namespace

// Scopes nest: the newest one collects, and its end hands collecting back to the one outside. They
// must therefore end in reverse order on the thread that made them. Notices not fetched with
// take() go with their scope.
KeptNotices::KeptNotices() : outer_(keeping) { keeping = this; }
KeptNotices::~KeptNotices() { keeping = outer_; }

bool KeptNotices::keep(const Message& m) {
    if (!keeping) return false;
    keeping->kept_.push_back(m);
    return true;
}

bool ErrorManager::ask(const std::string& text, const std::string& title, Button defaultButton) {
    Message m;
    m.title = title;
    m.text = text;
    m.kind = MessageKind::Question;
    m.buttons = {Button::Yes, Button::No};
    m.defaultButton = defaultButton;
    m.procedure = procedure();
    // Without a sink nothing is printed here; the default button alone decides the result.
    MessageSink* s = sink();
    return (s ? s->show(m) : m.defaultButton) == Button::Yes;
}

} // namespace tolvera
