/*
 * Reads and writes the client's settings file through SettingsDocument; each function loads its
 * own copy, changes it and saves it. Most elements are addressed by position paths such as
 * "@1/@1/@3"; booleans are stored as the texts 真 and 假. Writers return without saving when the
 * file does not load. Readers go on with whatever the load left.
 */
#include "clientsettings.h"

#include "settingsdocument.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace clientsettings {
namespace {

const QString True = u"真"_s;
const QString False = u"假"_s;

int readInt(const SettingsDocument &document, const QString &path)
{
    // Trimmed before toInt, so missing or non-numeric text reads as 0.
    return document.read(path).trimmed().toInt();
}

} // namespace

RememberedLogin readRememberedLogin(const QString &file)
{
    SettingsDocument document;
    document.load(file);
    RememberedLogin login{document.read(u"@1/登录/@1"_s), document.read(u"@1/登录/@2"_s),
                          document.read(u"@1/登录/@4"_s).trimmed() == True};
    // Saved even though nothing was changed, so the file is rewritten on every read of the login.
    document.save(file);
    return login;
}

void rememberLogin(const QString &file, const QString &name, bool rememberName, bool rememberPassword)
{
    SettingsDocument document;
    // Stopping on a failed load keeps a missing file from being created.
    if (!document.load(file))
        return;
    document.write(u"@1/登录/@1"_s, rememberName ? name : QString());
    document.write(u"@1/登录/@3"_s, rememberName ? True : False);
    // The clear password element is always emptied, whatever the boxes say.
    document.write(u"@1/登录/@2"_s, QString());
    document.write(u"@1/登录/@4"_s, rememberPassword ? True : False);
    document.save(file);
}

void forgetClearPassword(const QString &file, bool passwordRemembered)
{
    SettingsDocument document;
    if (!document.load(file))
        return;
    document.write(u"@1/登录/@2"_s, QString());
    document.write(u"@1/登录/@4"_s, passwordRemembered ? True : False);
    document.save(file);
}

WindowGeometry readGeometry(const QString &file)
{
    SettingsDocument document;
    document.load(file);
    WindowGeometry geometry;
    geometry.height = readInt(document, u"@1/@1/@1"_s);
    geometry.width = readInt(document, u"@1/@1/@2/"_s);
    geometry.top = readInt(document, u"@1/@1/@3"_s);
    geometry.left = readInt(document, u"@1/@1/@4"_s);
    // Both texts must be present; a stored "0" counts. For example, top "0" with an empty left
    // gives false.
    geometry.hasPosition =
        !document.read(u"@1/@1/@3"_s).trimmed().isEmpty() && !document.read(u"@1/@1/@4"_s).trimmed().isEmpty();
    return geometry;
}

void writeGeometry(const QString &file, const WindowGeometry &geometry)
{
    SettingsDocument document;
    if (!document.load(file))
        return;
    document.write(u"@1/@1/高度"_s, QString::number(geometry.height));
    document.write(u"@1/@1/宽度"_s, QString::number(geometry.width));
    document.write(u"@1/@1/顶边"_s, QString::number(geometry.top));
    document.write(u"@1/@1/左边"_s, QString::number(geometry.left));
    document.save(file);
}

ServerAddress readServerAddress(const QString &file)
{
    SettingsDocument document;
    document.load(file);
    const int port = readInt(document, u"@1/@2/@2"_s);
    // A port outside 1 to 65535, such as 70000 or a non-number read as 0, becomes 0.
    return {document.read(u"@1/@2/@1"_s).trimmed(),
            port > 0 && port <= 0xFFFF ? static_cast<quint16>(port) : quint16{0}};
}

void writeServerAddress(const QString &file, const QString &address, const QString &port)
{
    SettingsDocument document;
    if (!document.load(file))
        return;
    document.write(u"@1/@2/@1"_s, address);
    document.write(u"@1/@2/@2"_s, port);
    document.save(file);
}

void writeChosenSemester(const QString &file, const QString &semester)
{
    writeSetting(file, u"@1/年度信息/@1"_s, semester);
}

const QString SetupPasswordPath = u"@1/初始化/密码"_s;
const QString SetupPasswordStoredPath = u"@1/初始化/存于密码存储"_s;

SetupPassword readSetupPassword(const QString &file)
{
    SettingsDocument document;
    document.load(file);
    // Only an exact 真, after trimming, counts as stored; any other text reads as false.
    return {document.read(SetupPasswordPath), document.read(SetupPasswordStoredPath).trimmed() == True};
}

void forgetClearSetupPassword(const QString &file, bool inStore)
{
    SettingsDocument document;
    if (!document.load(file))
        return;
    // The clear password is emptied before the stored flag is added, and both reach the file in
    // the one save.
    document.write(SetupPasswordPath, QString());
    if (document.addMissing(SetupPasswordStoredPath))
        document.write(SetupPasswordStoredPath, inStore ? True : False);
    document.save(file);
}

// Found by name: it stands after every element the client addresses by position.
const QString ExportFolderPath = u"@1/导出/目录"_s;

QString exportFolder(const QString &file)
{
    const QString remembered = readSetting(file, ExportFolderPath);
    // A remembered folder is used only while it is still a directory.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    // A file dialog given a folder that is not there opens in the working directory instead.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void rememberExportFolder(const QString &file, const QString &folder)
{
    // Stored with native separators, so the file holds, for example, backslashes on Windows.
    writeSetting(file, ExportFolderPath, QDir::toNativeSeparators(folder));
}

} // namespace clientsettings
