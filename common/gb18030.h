#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The settings files are GB18030: GBK's characters in two bytes (a few of them mapped to other
// characters than in GBK) and every other character in four, so any text can be stored.
namespace gb18030 {

// Nothing when the text holds a lone surrogate.
std::optional<QByteArray> encode(QStringView text);
// Nothing when the bytes are not valid GB18030.
std::optional<QString> decode(QByteArrayView bytes);

} // namespace gb18030
