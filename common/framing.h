#pragma once

#include <QByteArray>
#include <QList>

// Every message is a 4-byte big-endian length N (N >= 1) followed by N bytes.
namespace framing {

inline constexpr quint32 ServerRequestLimit = 1u << 20;  // 1 MiB per request
inline constexpr quint32 ClientReplyLimit = 256u << 20;  // 256 MiB per reply

QByteArray frame(QByteArrayView message);

// Collects bytes as they arrive and cuts whole messages out of them; socket-free.
class FrameParser
{
public:
    explicit FrameParser(quint32 limit);

    // Appends the complete messages found to `messages`; false once a length of 0 or above the
    // limit was read, after which the connection must be closed.
    bool feed(QByteArrayView data, QList<QByteArray> &messages);

private:
    quint32 m_limit;
    QByteArray m_buffer;
    bool m_failed = false;
};

} // namespace framing
