/*
 * Fills one QByteArray whose written end is marked by m_size. reserve grows the buffer ahead of
 * each write, and append copies ASCII straight in or GBK-encodes into the reserved room. take cuts
 * off the unused tail and hands out the bytes, leaving the writer empty.
 */
#include "gbkwriter.h"

#include "gbk.h"

#include <algorithm>

namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

char *GbkWriter::reserve(qsizetype extra)
{
    if (m_size + extra > m_bytes.size())
        m_bytes.resize(std::max(m_size + extra, 2 * m_bytes.size() + 64));
    return m_bytes.data() + m_size;
}

void GbkWriter::append(QStringView text)
{
    if (isAscii(text)) {
        char *out = reserve(text.size());
        for (const QChar c : text)
            *out++ = static_cast<char>(c.unicode());
        m_size += text.size();
        return;
    }
    // Two bytes are reserved per UTF-16 unit; m_size is then taken from where encodeInto stopped
    // writing.
    char *out = reserve(2 * text.size());
    m_size = gbk::encodeInto(text, out) - m_bytes.data();
}

void GbkWriter::appendBytes(QByteArrayView bytes)
{
    std::copy(bytes.begin(), bytes.end(), reserve(bytes.size()));
    m_size += bytes.size();
}

QByteArray GbkWriter::take()
{
    m_bytes.truncate(m_size);
    m_size = 0;
    return std::move(m_bytes);
}
