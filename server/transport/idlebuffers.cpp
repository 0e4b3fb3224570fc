#include "idlebuffers.h"

#include <QIODevice>

// No public call shrinks a device's buffers; their chunk size is reachable only here.
#include <QtCore/private/qiodevice_p.h>

void releaseBuffersWhileIdle(QIODevice *device)
{
    auto *d = static_cast<QIODevicePrivate *>(QObjectPrivate::get(device));
    const auto release = [](QIODevicePrivate::QRingBufferRef &buffer) {
        buffer.setChunkSize(0); // a buffer keeps no emptied block larger than its chunk size
        if (buffer.isEmpty())
            buffer.clear();
    };
    if (d->readChannelCount > 0)
        release(d->buffer);
    if (d->writeChannelCount > 0)
        release(d->writeBuffer);
}
