#pragma once

#include <QString>

// The client's values in user/sys_setup.dgg. Every operation loads the file and, when it changed
// something, saves it; a missing or unreadable file reads as empty texts and is never created.
namespace clientsettings {

struct RememberedLogin
{
    QString name;
    QString clearPassword;           // a password older versions kept in the file; it belongs in the store
    bool passwordRemembered = false; // "@1/登录/@4" is "真": the credential store holds it
};

struct WindowGeometry
{
    int height = 0;
    int width = 0;
    int top = 0;
    int left = 0;
    bool hasPosition = false; // top and left were present in the file
};

struct ServerAddress
{
    QString address;
    quint16 port = 0;
};

// Reads the remembered name and password, then saves the file as it was read.
RememberedLogin readRememberedLogin(const QString &file);
// Writes the name, or empty text, with "真"/"假" for each remember box. The password element is
// left empty: a remembered password lives in the credential store (PasswordStore).
void rememberLogin(const QString &file, const QString &name, bool rememberName, bool rememberPassword);
// Empties the password element and writes whether the store now holds the password.
void forgetClearPassword(const QString &file, bool passwordRemembered);

WindowGeometry readGeometry(const QString &file);
void writeGeometry(const QString &file, const WindowGeometry &geometry);

ServerAddress readServerAddress(const QString &file);
void writeServerAddress(const QString &file, const QString &address, const QString &port);

void writeChosenSemester(const QString &file, const QString &semester);

// An initialization password an installer wrote into the file in clear, and whether the
// credential store holds one for this file ("@1/初始化/存于密码存储" is "真").
struct SetupPassword
{
    QString clearPassword;
    bool inStore = false;
};
SetupPassword readSetupPassword(const QString &file);
// Empties the clear password and records whether the store holds it; the record is added to a
// file that lacks it.
void forgetClearSetupPassword(const QString &file, bool inStore);

// Where an export's file dialog opens: the folder last used when it still exists, else the
// user's documents folder when there is one, else the home folder.
QString exportFolder(const QString &file);
// Remembers the folder of an export; a file without the element keeps nothing.
void rememberExportFolder(const QString &file, const QString &folder);

} // namespace clientsettings
