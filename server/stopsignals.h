#pragma once

#include <QObject>

// Turns the system's requests to stop into a quit of the event loop, so that the program stops in
// order (database closed, exit line written). Unix: SIGTERM and SIGINT; the signal handler only
// writes a byte to a socket pair. Windows: Ctrl+C, Ctrl+Break and closing the console (whose
// handler then waits, a few seconds at most, until the program has stopped), and WM_CLOSE,
// logging off or shutting down, told to a hidden top-level window.
class StopSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StopSignals)

public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

Q_SIGNALS:
    void stopRequested();
    // Windows is ending the session: the process is ended as soon as the handler returns, before
    // the event loop runs again, so whatever must be closed is closed by the receiver, directly.
    void endingNow();

private:
#if defined(Q_OS_WIN)
    void *m_sessionWindow = nullptr; // HWND
#else
    static void handle(int signal);
#endif
};
