#include "gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace gbk {
namespace {

bool isTwoByteCharacter(unsigned char lead, unsigned char trail)
{
    return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

bool onlyWholeCharacters(QByteArrayView bytes)
{
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80)
            continue;
        if (at + 1 >= bytes.size() || !isTwoByteCharacter(lead, static_cast<unsigned char>(bytes[at + 1])))
            return false;
        ++at;
    }
    return true;
}

} // namespace

QByteArray encode(QStringView text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

std::optional<QString> decode(QByteArrayView bytes)
{
    if (!onlyWholeCharacters(bytes))
        return std::nullopt;
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return text;
}

bool isWhole(QStringView text)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError() && onlyWholeCharacters(bytes) && decode(bytes) == text;
}

QString decodeLenient(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

} // namespace gbk
