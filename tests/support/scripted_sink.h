#pragma once
// A message sink for tests: records every message and answers from a script
// (the message's default button when the script is empty).
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "dictionary/error_manager.h"

namespace tolvera::test {

class ScriptedSink : public MessageSink {
public:
    Button show(const Message& m) override {
        std::lock_guard lk(mu_);
        shown.push_back(m);
        if (answers.empty()) return m.defaultButton;
        Button b = answers.front();
        answers.pop_front();
        return b;
    }
    std::vector<std::string> titles() const {
        std::lock_guard lk(mu_);
        std::vector<std::string> t;
        for (const auto& m : shown) t.push_back(m.title);
        return t;
    }
    std::vector<std::string> texts() const {
        std::lock_guard lk(mu_);
        std::vector<std::string> t;
        for (const auto& m : shown) t.push_back(m.text);
        return t;
    }
    void clear() { std::lock_guard lk(mu_); shown.clear(); answers.clear(); }

    std::vector<Message> shown;
    std::deque<Button> answers;

private:
    mutable std::mutex mu_;
};

// Installs a ScriptedSink and a fatal handler that throws FatalError for the
// life of the object; restores the previous sink afterwards.
class ScopedSink {
public:
    ScopedSink() : prev_(errors().sink()) {
        errors().setSink(&sink);
        errors().setFatalHandler([](const Message& m) { throw FatalError{m.text}; });
    }
    ~ScopedSink() { errors().setSink(prev_); }
    ScriptedSink sink;

private:
    MessageSink* prev_;
};

} // namespace tolvera::test
