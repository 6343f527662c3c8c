#pragma once
// Ends the program cleanly when the system ends it: SIGTERM, SIGINT and
// SIGHUP on POSIX systems; on Windows the end of the user's session (Qt's
// commitDataRequest) and the console's events (Ctrl+C, Ctrl+Break, the
// console closed, logging off, shutting down). The frame then closes as
// "&Izlaz" closes it, without questions (Main::endSession). A second signal
// of the same kind (on Windows: a second console event) ends the program at
// once, as if nothing caught it.
#include <QObject>

class QSocketNotifier;

namespace tolvera::kit {

class Main;

class SessionEnd : public QObject {
    Q_OBJECT
public:
    explicit SessionEnd(Main& frame);
    ~SessionEnd() override;
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

private:
    Q_INVOKABLE void signalled();

    Main& frame_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tolvera::kit
