#include "pacedsequence.h"

#include <utility>

PacedSequence::PacedSequence(QObject *owner) : QObject(owner)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PacedSequence::next);
}

void PacedSequence::start(QList<Step> steps, int interval, Step finish)
{
    stop();
    m_steps = std::move(steps);
    m_finish = std::move(finish);
    m_timer.setInterval(interval);
    m_running = true;
    next();
}

void PacedSequence::stop()
{
    m_timer.stop();
    m_steps.clear();
    m_finish = {};
    m_running = false;
}

// A step may stop the sequence, start another, or take the owner (and this) away.
void PacedSequence::next()
{
    if (m_steps.isEmpty()) {
        const Step finish = std::exchange(m_finish, {});
        m_running = false;
        if (finish)
            finish();
        return;
    }
    // The timer runs before the step, so a step that stops or deletes the sequence ends it there.
    const Step step = m_steps.takeFirst();
    m_timer.start();
    step();
}
