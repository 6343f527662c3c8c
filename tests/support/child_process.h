#pragma once
// Two running copies of the program on one data folder. The second copy is
// this test program started again to run one test of its own (`childTest`,
// skipped unless started so) with a role naming its part of the scenario;
// the two keep in step one character a message (see system.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/system.h"

namespace tolvera::test {

// The first copy's side: starts the other and talks to it.
struct Child : ChildProcess {
    long long pid;             // > 0 once started
    std::filesystem::path log; // what the other copy printed

    Child(const std::string& childTest, const std::string& role, const std::filesystem::path& dir)
        : ChildProcess(childTest, {{"TOLVERA_CHILD_ROLE", role}, {"TOLVERA_CHILD_DIR", dir.string()}}, dir / "child.log"),
          pid(started() ? processId() : -1), log(dir / "child.log") {}
    void killNow() { kill(); }
};

// The second copy's side, when this program was started as one.
struct ChildSide {
    std::string role;
    std::filesystem::path dir;
    ParentLink parent;

    static std::optional<ChildSide> fromEnvironment() {
        const char* role = std::getenv("TOLVERA_CHILD_ROLE");
        const char* dir = std::getenv("TOLVERA_CHILD_DIR");
        if (!role || !dir) return std::nullopt;
        ChildSide c;
        c.role = role;
        c.dir = dir;
        return c;
    }
    void send(char c) { ASSERT_TRUE(parent.send(c)); }
    char receive() { return parent.receive(); }
};

} // namespace tolvera::test
