#pragma once

#include <QString>
#include <QStringList>

// The folders Windows names for programs and their data (from SHGetKnownFolderPath), with '/'
// separators; empty where the system names none. Windows only.
namespace systemfolders {

QString programData();      // %ProgramData%: the machine's data, shared by all users
QString roamingAppData();   // %APPDATA%: the user's settings
QStringList programFiles(); // Program Files and Program Files (x86)

} // namespace systemfolders
