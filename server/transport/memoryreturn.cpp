#include "memoryreturn.h"

#if defined(__GLIBC__) || defined(Q_OS_WIN)
#include <malloc.h>
#endif

namespace {

// Below this a trim gains little; trimming walks the whole heap, so not on every small release.
constexpr qint64 WorthTrimming = 4 << 20;
constexpr std::chrono::seconds TrimPause{2};

} // namespace

MemoryReturn::MemoryReturn(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(TrimPause);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_released = 0;
        returnFreedMemory();
    });
}

void MemoryReturn::released(qint64 bytes)
{
    m_released += bytes;
    if (m_released >= WorthTrimming && !m_timer->isActive())
        m_timer->start();
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#elif defined(Q_OS_WIN)
    _heapmin(); // the C runtime's heap gives its free pages back
#endif
}
