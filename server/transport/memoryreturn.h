#pragma once

#include <QObject>
#include <QTimer>

// Hands memory freed after a burst back to the system. The C library keeps freed heap for reuse,
// so a server that once held hundreds of megabytes for hostile connections would go on holding
// them. Told of large releases; trims a moment after enough was released, at most that often.
class MemoryReturn final : public QObject
{
public:
    explicit MemoryReturn(QObject *parent);

    void released(qint64 bytes);

private:
    qint64 m_released = 0;
    QTimer *m_timer; // a child, so it moves to the thread with its owner
};

// Gives freed heap back to the system now, where the C library can.
void returnFreedMemory();
