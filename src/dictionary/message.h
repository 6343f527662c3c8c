#pragma once
// A message box as the core asks for it, and the interface through which it
// is shown: the desktop program shows a dialog, tolvera-cli writes to stderr,
// tests script the answers.
#include <string>
#include <vector>

namespace tolvera {

enum class Button { Ok, Yes, No, Cancel };
enum class MessageKind { Notice, Question, Fatal };

struct Message {
    std::string title;      // UTF-8
    std::string text;       // UTF-8; '\n' separates lines
    MessageKind kind = MessageKind::Notice;
    std::vector<Button> buttons{Button::Ok};
    Button defaultButton = Button::Ok;
    std::string procedure;  // the window procedure current when it was shown
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows the message and returns the button pressed. May be called from a
    // worker thread; an implementation that needs its own thread marshals.
    virtual Button show(const Message& m) = 0;
};

} // namespace tolvera
