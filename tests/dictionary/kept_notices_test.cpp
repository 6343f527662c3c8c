// A run that keeps its notices: those of its own thread are kept in order
// and not shown; questions and other threads' notices are shown as ever.
#include <gtest/gtest.h>

#include <thread>

#include "dictionary/error_manager.h"
#include "support/scripted_sink.h"

namespace tolvera::test {
namespace {

std::vector<std::string> texts(const std::vector<Message>& ms) {
    std::vector<std::string> out;
    for (const Message& m : ms) out.push_back(m.text);
    return out;
}

TEST(KeptNotices, OnlyTheRunsOwnNoticesAreKeptInOrder) {
    ScopedSink sink;
    std::vector<Message> kept;
    std::thread run([&] {
        KeptNotices keep;
        errors().notify("Kupac nije pronađen: 5 Redni broj KIF-a");
        // A question still asks.
        EXPECT_TRUE(errors().ask("Nastaviti?"));
        {
            KeptNotices inner; // kept in the inner one while it lives
            errors().notify("unutra");
            EXPECT_EQ(texts(inner.take()), std::vector<std::string>{"unutra"});
        }
        errors().notify("Posao je korektno obavljen - kreiran je file", "Tolvera");
        kept = keep.take();
    });
    run.join();
    errors().notify("drugi prozor");
    EXPECT_EQ(texts(kept), (std::vector<std::string>{"Kupac nije pronađen: 5 Redni broj KIF-a",
                                                     "Posao je korektno obavljen - kreiran je file"}));
    EXPECT_EQ(kept[1].title, "Tolvera");
    EXPECT_EQ(sink.sink.texts(), (std::vector<std::string>{"Nastaviti?", "drugi prozor"}));
}

} // namespace
} // namespace tolvera::test
