#pragma once

#include <QThreadPool>

#include <functional>

// The threads that check passwords for the worker, one per core: a check costs about 10 ms of
// one core and must not hold up the requests of other connections.
class PasswordPool final
{
public:
    PasswordPool();
    ~PasswordPool(); // drops checks not begun, waits for those running
    Q_DISABLE_COPY_MOVE(PasswordPool)

    void start(std::function<void()> job);

private:
    QThreadPool m_threads;
};
