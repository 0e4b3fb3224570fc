#include "framing.h"

#include <QtEndian>

namespace framing {

namespace {

constexpr qsizetype HeaderSize = 4;

} // namespace

QByteArray frame(QByteArrayView message)
{
    QByteArray out(HeaderSize + message.size(), Qt::Uninitialized);
    qToBigEndian(quint32(message.size()), out.data());
    std::copy(message.begin(), message.end(), out.begin() + HeaderSize);
    return out;
}

FrameParser::FrameParser(quint32 limit) : m_limit(limit) {}

bool FrameParser::feed(QByteArrayView data, QList<QByteArray> &messages)
{
    if (m_failed)
        return false;
    m_buffer.append(data);
    // Cut from an offset and compact once, so many small frames in one read stay linear.
    qsizetype offset = 0;
    while (m_buffer.size() - offset >= HeaderSize) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + offset);
        if (length == 0 || length > m_limit) {
            m_failed = true;
            m_buffer.clear();
            return false;
        }
        if (m_buffer.size() - offset - HeaderSize < qsizetype(length))
            break;
        messages.append(m_buffer.mid(offset + HeaderSize, length));
        offset += HeaderSize + length;
    }
    if (offset == m_buffer.size())
        m_buffer.clear();
    else if (offset > 0)
        m_buffer.remove(0, offset);
    return true;
}

} // namespace framing
