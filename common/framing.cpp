#include "framing.h"

#include <QtEndian>

namespace framing {

namespace {

constexpr qsizetype HeaderSize = 4;
// Room kept beyond what a buffer holds; above it an emptied large message gives its memory back.
constexpr qsizetype KeptCapacity = 64 * 1024;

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
    append(data);
    while (std::optional<QByteArray> message = next())
        messages.append(*std::move(message));
    return !m_failed;
}

void FrameParser::append(QByteArrayView data)
{
    if (m_failed || data.isEmpty())
        return;
    compact();
    m_buffer.append(data);
}

std::optional<QByteArray> FrameParser::next()
{
    if (m_failed || m_buffer.size() - m_offset < HeaderSize)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData() + m_offset);
    if (length == 0 || length > m_limit) {
        m_failed = true;
        m_buffer = QByteArray();
        m_offset = 0;
        return std::nullopt;
    }
    if (m_buffer.size() - m_offset - HeaderSize < qsizetype(length))
        return std::nullopt;
    QByteArray message = m_buffer.mid(m_offset + HeaderSize, length);
    m_offset += HeaderSize + length;
    if (m_offset == m_buffer.size())
        compact();
    return message;
}

// Cutting from an offset and compacting once keeps many small frames in one read linear; a large
// message must not leave its capacity behind on a connection that then idles.
void FrameParser::compact()
{
    if (m_offset == 0)
        return;
    if (m_offset == m_buffer.size())
        m_buffer = QByteArray();
    else
        m_buffer.remove(0, m_offset);
    m_offset = 0;
    if (m_buffer.capacity() > KeptCapacity && m_buffer.capacity() > 2 * m_buffer.size())
        m_buffer.squeeze();
}

} // namespace framing
