#include "targets.h"

#include "fields.h"

#include <cstdlib>

// The first byte picks a separator; joining the fields again must give back the text, less at
// most one trailing separator.
int fuzzFields(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const QByteArray separators[] = {"@@", "AA", "##", "$$", QByteArray("\xa1\xf4\xa1\xf4", 4)};
    const QByteArray &separator = separators[data[0] % std::size(separators)];
    const QByteArrayView text(data + 1, static_cast<qsizetype>(size - 1));

    const QList<QByteArray> parts = fields::splitFields(text, separator);
    QByteArray joined;
    for (const QByteArray &part : parts)
        joined += part + separator;
    if (joined != text && joined != QByteArray(text.toByteArray() + separator))
        std::abort();
    if (fields::endsWithMarker(text, separator) && !fields::containsMarker(text, separator))
        std::abort();
    return 0;
}
