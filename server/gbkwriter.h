#pragma once

#include <QByteArray>
#include <QStringEncoder>
#include <QStringView>

// Appends texts to one GBK byte string without a converted copy per text: ASCII is copied as it
// is, everything else goes through the encoder straight into the buffer.
class GbkWriter final
{
public:
    void append(QStringView text);
    void appendBytes(QByteArrayView bytes);
    bool isEmpty() const { return m_size == 0; }
    QByteArray take();

private:
    char *reserve(qsizetype extra);

    QStringEncoder m_encoder{"GBK", QStringConverter::Flag::Stateless};
    QByteArray m_bytes;
    qsizetype m_size = 0;
};
