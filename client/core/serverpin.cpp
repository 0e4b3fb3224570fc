#include "serverpin.h"

#include "settingsdocument.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace serverpin {
namespace {

// Found by name: it stands after every element the client addresses by position.
const QString FingerprintPath = u"@1/服务器证书/指纹"_s;

} // namespace

QString pinnedFingerprint(const QString &settingsFile)
{
    return readSetting(settingsFile, FingerprintPath).trimmed();
}

bool pin(const QString &settingsFile, const QString &fingerprint)
{
    return writeSetting(settingsFile, FingerprintPath, fingerprint);
}

QString firstUseNotice(const QString &fingerprint, bool pinned)
{
    return pinned ? u"首次连接，已记住服务器证书指纹：%1"_s.arg(fingerprint)
                  : u"设置文件中没有记录指纹的位置，未核对服务器证书，指纹：%1"_s.arg(fingerprint);
}

QString mismatchMessage(const QString &pinned, const QString &presented, const QString &settingsFile)
{
    return u"服务器的证书与本机记住的不同，已停止连接，没有发送任何内容。\n\n"
           u"本机记住的指纹：%1\n这台服务器的指纹：%2\n\n"
           u"请到服务器的窗口上（或运行 server --fingerprint）核对指纹：\n"
           u"如果服务器确实换了证书，请把设置文件 %3 中“服务器证书/指纹”改为服务器的新指纹，或清空后重新连接；\n"
           u"如果不是，可能有人冒充服务器，请不要连接，并告诉管理员。"_s
        .arg(pinned, presented.isEmpty() ? u"（无）"_s : presented, QDir::toNativeSeparators(settingsFile));
}

} // namespace serverpin
