#pragma once

#include <QString>
#include <QStringList>

// Where a program keeps its files, and why: --help shows both.
struct RunDirectoryChoice
{
    QString directory;
    QString reason;
    bool installed = false; // neither --root nor a portable layout
};

// Linux, the portable layout: <dir>/bin/<program> with server/ or user/ beside bin/ (a program
// file and a folder cannot both be called "server", hence bin/). A program outside a bin/ folder
// keeps its own folder. An installed program has neither folder beside its bin/.
// Windows, the portable layout: server\ and user\ beside the .exe files, in the programs' own
// folder, when that folder is writable. A program under Program Files, in a folder it cannot write,
// or laid out by the setup (the templates in share\tavrelo\ beside its bin\, wherever the setup was
// pointed) is installed.
bool isInstalledProgram(const QString &programDirectory);

// The Windows rule alone, from what the machine says: its Program Files folders, whether the
// program's folder takes new files and whether the setup's templates lie beside it.
bool isInstalledWindowsProgram(const QString &programDirectory, const QStringList &programFilesFolders,
                               bool folderWritable, bool templatesInstalled);

// --root, else the portable run directory, else the service's data folder (Windows:
// %ProgramData%\Tavrelo).
RunDirectoryChoice chooseServerDirectory(const QString &rootOption, const QString &programDirectory);

// --root, else the portable run directory, else the user's settings folder (userSettingsHome()),
// whose user/sys_setup.dgg comes from the installed templates.
RunDirectoryChoice chooseClientDirectory(const QString &rootOption, const QString &programDirectory,
                                         const QString &settingsHome);

// Where an installed client keeps the user's files: <config home>/tavrelo on Linux,
// %APPDATA%\Tavrelo on Windows.
QString userSettingsHome();

// The installed settings templates (share/tavrelo) of a program installed in programDirectory.
QString installedTemplateDirectory(const QString &programDirectory);
