#include "targets.h"

#include "framing.h"

#include <cstdlib>

// Feeds the bytes in pieces whose sizes come from the input itself, then checks that every
// message cut out re-frames to exactly the bytes it was cut from.
int fuzzFraming(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(data, static_cast<qsizetype>(size));
    framing::FrameParser parser(4096);
    QList<QByteArray> messages;
    bool ok = true;
    qsizetype at = 0;
    while (ok && at < input.size()) {
        const qsizetype piece = qMin<qsizetype>(1 + (static_cast<unsigned char>(input[at]) % 7), input.size() - at);
        ok = parser.feed(input.sliced(at, piece), messages);
        at += piece;
    }
    QByteArray reframed;
    for (const QByteArray &message : messages) {
        if (message.isEmpty() || message.size() > 4096)
            std::abort();
        reframed += framing::frame(message);
    }
    if (!input.startsWith(reframed))
        std::abort();
    return 0;
}
