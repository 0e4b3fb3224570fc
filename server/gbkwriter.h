#pragma once

#include <QByteArray>
#include <QStringView>

// Appends texts to one GBK byte string without a converted copy per text: ASCII is copied as it
// is, everything else is encoded straight into the buffer.
class GbkWriter final
{
public:
    void append(QStringView text);
    void appendBytes(QByteArrayView bytes);
    bool isEmpty() const { return m_size == 0; }
    qsizetype size() const { return m_size; }
    QByteArray take();

private:
    char *reserve(qsizetype extra);

    QByteArray m_bytes;
    qsizetype m_size = 0;
};
