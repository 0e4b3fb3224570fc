/*
 * Asks the Windows shell for known folders by id and returns their paths with '/' separators, or
 * an empty string where the call fails.
 */
#include "systemfolders.h"

#include <QDir>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace systemfolders {

namespace {

QString folder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    QString result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        result = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    // The buffer is freed whether or not the call succeeded.
    CoTaskMemFree(path);
    return result;
}

} // namespace

QString programData()
{
    return folder(FOLDERID_ProgramData);
}

QString roamingAppData()
{
    return folder(FOLDERID_RoamingAppData);
}

QStringList programFiles()
{
    QStringList folders;
    // An id that does not resolve yields an empty string and is skipped; a folder named by two
    // ids, compared without case, is listed once.
    for (const QString &found :
         {folder(FOLDERID_ProgramFilesX64), folder(FOLDERID_ProgramFilesX86), folder(FOLDERID_ProgramFiles)}) {
        if (!found.isEmpty() && !folders.contains(found, Qt::CaseInsensitive))
            folders.append(found);
    }
    return folders;
}

} // namespace systemfolders
