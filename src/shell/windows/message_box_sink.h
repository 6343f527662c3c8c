#pragma once
// The error manager's messages as message boxes: the buttons and default
// button of each message, a warning icon for notices, a question icon for
// questions, a critical one for fatal messages (the error manager then ends
// the program).
#include "dictionary/message.h"

namespace tolvera::kit {

class MessageBoxSink : public MessageSink {
public:
    Button show(const Message& m) override;
};

} // namespace tolvera::kit
