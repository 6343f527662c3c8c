#pragma once
// The messages of a benchmarked run: the success message passes unseen, the
// first few others go to stderr, all are counted.
#include <cstdio>

#include "dictionary/error_manager.h"
#include "ebooks/ebooks.h"

namespace tolvera::bench {

class QuietSink : public MessageSink {
public:
    Button show(const Message& m) override {
        if (m.text != kEbookDone && ++others <= 5) std::fprintf(stderr, "message: %s: %s\n", m.title.c_str(), m.text.c_str());
        return m.defaultButton;
    }
    int others = 0;
};

} // namespace tolvera::bench
