#pragma once
// Messages of a batch run go to stderr; a question takes its default answer.
#include <iostream>

#include "dictionary/message.h"

namespace tolvera::cli {

class StderrSink : public MessageSink {
public:
    Button show(const Message& m) override {
        std::cerr << (m.title.empty() ? std::string() : m.title + ": ") << m.text << "\n";
        return m.defaultButton;
    }
};

} // namespace tolvera::cli
