#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

// Steps run one interval apart on a timer, the window staying live between them. It holds the
// steps still to come; owned by the page whose work it paces, it goes away with that page, and
// stop() drops whatever is left, so nothing runs after its page or window is gone.
class PacedSequence final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PacedSequence)

public:
    using Step = std::function<void()>;

    explicit PacedSequence(QObject *owner);

    // The first step runs at once, each further one `interval` ms after the one before, and
    // `finish` one interval after the last (at once when there are no steps). A sequence still
    // running is dropped first.
    void start(QList<Step> steps, int interval, Step finish = {});
    void stop();
    bool isRunning() const { return m_running; }

private:
    void next();

    QTimer m_timer;
    QList<Step> m_steps;
    Step m_finish;
    bool m_running = false;
};
