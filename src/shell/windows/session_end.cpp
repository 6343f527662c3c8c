#include "shell/windows/session_end.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include "shell/windows/Main.h"

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#endif

namespace tolvera::kit {

namespace {

// Whether the platform's session manager asks only when the session ends.
// On Windows it does; an X11 session manager also asks at checkpoints, when
// the program must go on, and ends the session with SIGTERM besides.
#ifdef _WIN32
constexpr bool kSessionRequestEnds = true;
#else
constexpr bool kSessionRequestEnds = false;
#endif

#ifdef _WIN32
// The console's events (Ctrl+C, Ctrl+Break, its window closed, the user
// logging off, the computer shutting down) come in a thread of their own;
// the handler only hands them to the event loop.
std::atomic<SessionEnd*> listening{nullptr};
std::atomic<bool> handedOver{false};

BOOL WINAPI onConsoleEvent(DWORD event) {
    // A second event finds the default handler, which ends the program.
    if (!listening.load() || handedOver.exchange(true)) return FALSE;
    // Handed to the application, which outlives the frame and its listener.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (SessionEnd* to = listening.load()) QMetaObject::invokeMethod(to, "signalled");
        },
        Qt::QueuedConnection);
    // After the last three Windows ends the process as soon as the handler
    // returns: it waits for the program to end by itself instead (Windows
    // gives it a few seconds).
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) ::Sleep(INFINITE);
    return TRUE;
}
#else
// The signal handler only writes a byte to this socket (the self-pipe);
// the event loop reads it and does the rest.
int pipeFds[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction previous[sizeof kSignals / sizeof kSignals[0]];

extern "C" void onSignal(int signo) {
    const int saved = errno;
    const char c = static_cast<char>(signo);
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[0], &c, 1);
    errno = saved;
}

bool openPipe() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pipeFds) != 0) return false;
    for (int fd : pipeFds) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

void closePipe() {
    for (int& fd : pipeFds) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}
#endif

} // namespace

SessionEnd::SessionEnd(Main& frame) : frame_(frame) {
#ifdef _WIN32
    handedOver = false;
    listening = this;
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    if (openPipe()) {
        notifier_ = new QSocketNotifier(pipeFds[1], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { signalled(); });
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            struct sigaction sa {};
            sa.sa_handler = onSignal;
            sigemptyset(&sa.sa_mask);
            // The handler serves once; a second signal finds the default.
            sa.sa_flags = SA_RESTART | SA_RESETHAND;
            ::sigaction(kSignals[i], &sa, &previous[i]);
        }
    }
#endif
    if (kSessionRequestEnds) {
        // The session manager waits for this slot only: close now, no question.
        connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { frame_.endSession(); },
                Qt::DirectConnection);
    }
}

SessionEnd::~SessionEnd() {
#ifdef _WIN32
    listening = nullptr;
    // A handler that waits for the end holds the system's lock on the
    // handlers: taking it off now would wait for ever. It stays, and
    // answers no more.
    if (!handedOver) ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
#else
    if (notifier_) {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
        delete notifier_;
        notifier_ = nullptr;
        closePipe();
    }
#endif
}

void SessionEnd::signalled() {
#ifndef _WIN32
    char buf[16];
    while (::read(pipeFds[1], buf, sizeof buf) > 0) {
    }
#endif
    frame_.endSession();
}

} // namespace tolvera::kit
