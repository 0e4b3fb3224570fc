/*
 * Runs password checks on a thread pool sized to the cores, with at least one thread.
 */
#include "passwordpool.h"

#include <QThread>

PasswordPool::PasswordPool()
{
    m_threads.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

PasswordPool::~PasswordPool()
{
    m_threads.clear();
    m_threads.waitForDone();
}

void PasswordPool::start(std::function<void()> job)
{
    m_threads.start(std::move(job));
}
