#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Every text on the wire and in the settings files is GBK. These are the only converters.
namespace gbk {

QByteArray encode(QStringView text);

// Nothing when the bytes are not valid GBK.
std::optional<QString> decode(QByteArrayView bytes);

// For texts that are only shown: invalid bytes become replacement characters.
QString decodeLenient(QByteArrayView bytes);

} // namespace gbk
