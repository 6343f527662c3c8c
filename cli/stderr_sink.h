#pragma once
// Messages of a batch run go to stderr; a question takes its default answer.
#include <iostream>
#include <string_view>

#include "dictionary/error_manager.h"
#include "dictionary/message.h"

namespace tolvera::cli {

class StderrSink : public MessageSink {
public:
    Button show(const Message& m) override {
        // A fatal error ends the run with exit code 1; there is no button to press.
        std::string_view text = m.text;
        if (m.kind == MessageKind::Fatal && text.ends_with(kFatalEnding)) text.remove_suffix(kFatalEnding.size());
        std::cerr << (m.title.empty() ? std::string() : m.title + ": ") << text << "\n";
        return m.defaultButton;
    }
};

} // namespace tolvera::cli
