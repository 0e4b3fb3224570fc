/*
 * Keeps the server certificate pin in the settings document and builds the texts about it. loadPin
 * reads the fingerprint element. When that element is empty, loadPin adds it and saves the file at
 * once, so a desk that cannot store a pin learns this before connecting. pin writes a new
 * fingerprint through writeSetting. The remaining functions only build texts from a PinStatus or
 * from two fingerprints.
 */
#include "serverpin.h"

#include "settingsdocument.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace serverpin {
namespace {

// Found by name: it stands after every element the client addresses by position.
const QString FingerprintPath = u"@1/服务器证书/指纹"_s;

// An empty presented fingerprint is worded, so the messages still read when the server showed
// none.
QString shown(const QString &fingerprint)
{
    return fingerprint.isEmpty() ? u"（无）"_s : fingerprint;
}

} // namespace

StoredPin loadPin(const QString &settingsFile)
{
    // Native separators are used for the messages only; loading and saving use the path as given.
    const QString file = QDir::toNativeSeparators(settingsFile);
    SettingsDocument document;
    if (!document.load(settingsFile))
        return {{}, u"无法读取设置文件 %1（文件不存在或内容已损坏）。"_s.arg(file)};
    // Trimmed, so a pin of only spaces counts as none.
    const QString pinned = document.read(FingerprintPath).trimmed();
    if (!pinned.isEmpty())
        return {pinned, {}};
    // Nothing pinned yet: make sure the pin can be kept before anything is connected.
    if (!document.addMissing(FingerprintPath))
        return {{}, u"设置文件 %1 中“服务器证书”一项已损坏，无法记录服务器证书指纹。"_s.arg(file)};
    if (!document.save(settingsFile))
        return {{}, unwritableProblem(settingsFile)};
    // Both fields empty means no pin yet but one can be kept.
    return {};
}

bool pin(const QString &settingsFile, const QString &fingerprint)
{
    // Returns writeSetting's result unchanged.
    return writeSetting(settingsFile, FingerprintPath, fingerprint);
}

QString unwritableProblem(const QString &settingsFile)
{
    return u"无法写入设置文件 %1，不能记录服务器证书指纹。"_s.arg(QDir::toNativeSeparators(settingsFile));
}

QString describe(const PinStatus &status)
{
    switch (status.state) {
    case PinStatus::State::NotConnected:
        // NotConnected has two wordings, depending on whether a pin was kept earlier.
        return status.pinned.isEmpty() ? u"服务器证书指纹：尚未连接过服务器，还没有记住指纹"_s
                                       : u"已记住的服务器证书指纹：%1（本次尚未连接）"_s.arg(status.pinned);
    case PinStatus::State::Pinned:
        return u"服务器证书指纹：%1（已记住，连接时核对无误）"_s.arg(status.presented);
    case PinStatus::State::Mismatch:
        return u"服务器证书指纹：%1（与记住的 %2 不同，未连接）"_s.arg(shown(status.presented), status.pinned);
    case PinStatus::State::Unavailable:
        return u"服务器证书指纹无法记录在设置文件中，未连接"_s;
    }
    // Reached only with a state value outside the enum.
    return {};
}

QString firstUseNotice(const QString &fingerprint)
{
    return u"首次连接，已记住服务器证书指纹：%1"_s.arg(fingerprint);
}

QString unavailableMessage(const QString &problem)
{
    return u"%1\n\n没有记录服务器证书的地方，就无法确认连接的是本校的服务器，因此不会连接。"
           u"请检查设置文件，或请管理员重新安装客户端。"_s
        .arg(problem);
}

QString mismatchMessage(const QString &pinned, const QString &presented)
{
    return u"服务器的证书与本机记住的不同，已停止连接，没有发送任何内容。\n\n"
           u"本机记住的指纹：%1\n这台服务器的指纹：%2\n\n"
           u"请到服务器的窗口上（或运行 server --fingerprint）核对指纹：\n"
           u"如果服务器确实换了证书，请到“关于”页按“信任新证书”；\n"
           u"如果不是，可能有人冒充服务器，请不要连接，并告诉管理员。"_s
        .arg(pinned, shown(presented));
}

QString trustWarning(const QString &pinned, const QString &presented)
{
    return u"警告：信任新证书后，本机只会连接出示下面这个新指纹的服务器。\n\n"
           u"本机记住的指纹：%1\n服务器出示的新指纹：%2\n\n"
           u"请先到服务器的窗口上（或运行 server --fingerprint）逐字核对新指纹。"
           u"只有两者完全相同时才选“是”；不同则可能有人冒充服务器，请选“否”并告诉管理员。\n\n"
           u"确定信任这个新证书吗？"_s
        .arg(pinned, shown(presented));
}

} // namespace serverpin
