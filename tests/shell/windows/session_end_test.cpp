// The program ended by the system (a signal, the end of the session): it
// closes as "&Izlaz" does, asks nothing and keeps nothing unsaved. First in
// this process, then the real program ended by a signal from outside.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "masterdata/windows/BrowseDRZAVE.h"
#include "masterdata/windows/BrowseREGIJE.h"
#include "masterdata/windows/procedures.h"
#include "shell/windows/form.h"
#include "shell/windows/window_fixture.h"
#include "support/files.h"

extern char** environ;

namespace tolvera::test {
namespace {

// The lines of one section of Tolvera1.INI; empty when there is none.
std::string section(const std::string& ini, const std::string& name) {
    const std::string head = "[" + name + "]";
    auto at = ini.find(head);
    if (at == std::string::npos) return {};
    at += head.size();
    return ini.substr(at, ini.find("\n[", at) - at);
}

// Each of the windows has its placement in the file.
void expectPlacements(const std::string& ini, const std::vector<std::string>& windows) {
    for (const auto& w : windows) {
        const std::string s = section(ini, w);
        EXPECT_NE(s.find("XPos="), std::string::npos) << w << " in\n" << ini;
        EXPECT_NE(s.find("Height="), std::string::npos) << w << " in\n" << ini;
    }
}

class SessionEnd : public WindowTest {
protected:
    void SetUp() override {
        registerMasterdataWindows();
        WindowTest::SetUp();
    }
    kit::FormWindow* formOf(const char* menuItem, bool insert) {
        frame->item(QString::fromUtf8(menuItem))->trigger();
        settle();
        auto* b = dynamic_cast<kit::BrowseWindow*>(kit::KitWindow::openWindows().back());
        (insert ? b->insertButton() : b->changeButton())->click();
        settle();
        return dynamic_cast<kit::FormWindow*>(b->activeChild());
    }
};

TEST_F(SessionEnd, ClosesEveryWindowWithoutQuestionsAndSavesNoForm) {
    {
        auto& d = data().DRZ;
        d.open();
        d.clear();
        d.DA_DRZ = 1;
        d.DA_NAD = "Norveska";
        ASSERT_TRUE(d.insert());
        d.close();
    }
    // A changed record and a new one, both unsaved.
    kit::FormWindow* change = formOf("Države", false);
    ASSERT_NE(change, nullptr);
    qobject_cast<QLineEdit*>(change->control("DA_NAD"))->setText("Island");
    kit::FormWindow* insert = formOf("Regije", true);
    ASSERT_NE(insert, nullptr);
    qobject_cast<QLineEdit*>(insert->control("REG_NAZ"))->setText("Posavina");
    ASSERT_EQ(kit::KitWindow::openWindows().size(), 4u);

    frame->endSession();
    settle();

    EXPECT_TRUE(titles().empty()) << titles().front();
    EXPECT_TRUE(kit::KitWindow::openWindows().empty());
    EXPECT_FALSE(frame->isVisible());
    expectPlacements(readBytes(dir / "Tolvera1.INI"),
                     {"Main", "BrowseDRZAVE", "BrowseREGIJE", "UpdateDRZAVE", "UpdateREGIJE"});
    auto& d = data().DRZ;
    d.open();
    d.clear();
    d.DA_DRZ = 1;
    ASSERT_TRUE(d.fetch(DRZAVE::KeyDA_DRZ));
    EXPECT_EQ(d.DA_NAD.str(), "Norveska");
    d.close();
    // The number the new region had reserved is free again.
    auto& r = data().REG;
    r.open();
    EXPECT_EQ(r.records(), 0);
    r.close();
}

// The real program, started in `dir` with windows open by the probe's
// `scenario`, ended by `signo` once it says it is ready.
struct Ended {
    bool ready = false, exited = false;
    int code = -1;
    std::string err;
};

Ended endTheProgram(const std::filesystem::path& dir, const std::string& scenario, int signo) {
    TempDir io;
    const std::string errPath = (io / "err").string();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string probe = TOLVERA_END_PROBE, arg = scenario, where = dir.string();
    char* argv[] = {probe.data(), arg.data(), nullptr};

    int out[2];
    if (::pipe(out) != 0) return {};
    const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = ::fork();
    if (pid == 0) { // only what is safe between fork and exec
        if (::chdir(where.c_str()) != 0) ::_exit(120);
        ::dup2(out[1], 1);
        ::dup2(errFd, 2);
        ::close(out[0]);
        ::execve(probe.c_str(), argv, envp.data());
        ::_exit(121);
    }
    ::close(out[1]);
    ::close(errFd);
    Ended r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string said;
    while (said.find("ready\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        said.append(buf, static_cast<std::size_t>(n));
    }
    r.ready = said.find("ready\n") != std::string::npos;
    if (r.ready) ::kill(pid, signo);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            r.exited = WIFEXITED(status);
            r.code = r.exited ? WEXITSTATUS(status) : -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!r.exited && ::waitpid(pid, &status, WNOHANG) == 0) { // still running: it waits for something
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ::close(out[0]);
    r.err = readBytes(errPath);
    return r;
}

TEST(SessionEndOfTheProgram, ASignalClosesTheWindowsAsLeavingDoes) {
    struct Case {
        const char* scenario;
        int signo;
        std::vector<std::string> placed;
    } cases[] = {
        {"lists", SIGTERM, {"Main", "BrowseDRZAVE", "BrowseREGIJE"}},
        {"form", SIGTERM, {"Main", "BrowseDRZAVE", "BrowseREGIJE", "UpdateDRZAVE"}},
        // "Save Record" is waiting for an answer when the signal comes.
        {"asking", SIGTERM, {"Main", "BrowseDRZAVE", "BrowseREGIJE", "UpdateDRZAVE"}},
        {"lists", SIGINT, {"Main", "BrowseDRZAVE", "BrowseREGIJE"}},
        {"form", SIGHUP, {"Main", "BrowseDRZAVE", "BrowseREGIJE", "UpdateDRZAVE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " " + strsignal(c.signo));
        TempDir d;
        Ended r = endTheProgram(d.path(), c.scenario, c.signo);
        ASSERT_TRUE(r.ready) << r.err;
        ASSERT_TRUE(r.exited) << "the program did not end by itself\n" << r.err;
        EXPECT_EQ(r.code, 0) << r.err;
        expectPlacements(readBytes(d / "Tolvera1.INI"), c.placed);
        // The name typed into the new country's form was not saved.
        Station st(d.path());
        st.DRZ.open();
        EXPECT_EQ(st.DRZ.records(), 0);
        st.DRZ.close();
    }
}

} // namespace
} // namespace tolvera::test
