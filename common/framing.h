#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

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

    // The same one message at a time, so a reader can stop between messages.
    void append(QByteArrayView data);
    std::optional<QByteArray> next(); // nothing when no whole message is there, or once failed
    bool failed() const { return m_failed; }
    // Bytes of a message that has begun and is not complete yet.
    bool inMessage() const { return m_offset < m_buffer.size() && !m_failed; }
    // Bytes held: of messages not complete and of complete ones not taken yet.
    qsizetype buffered() const { return m_buffer.size() - m_offset; }

private:
    void compact();

    quint32 m_limit;
    QByteArray m_buffer;
    qsizetype m_offset = 0; // start of the first message not taken yet
    bool m_failed = false;
};

} // namespace framing
