/*
 * Derives every path under the server folder from one run directory, and makes the log and backup
 * folders the server writes into.
 */
#include "serverpaths.h"

#include "newfile.h"

#include <QDir>

using namespace Qt::StringLiterals;

// The run directory is made absolute here, once, so every path stays the same if the working
// directory changes later.
ServerPaths::ServerPaths(const QString &runDirectory)
    : serverDirectory(QDir(runDirectory).absoluteFilePath(u"server"_s)), database(serverDirectory + u"/school.mdb"_s),
      settings(serverDirectory + u"/server_setup.ini"_s), logDirectory(serverDirectory + u"/log"_s),
      backupDirectory(serverDirectory + u"/DB_BAK"_s), lock(serverDirectory + u"/server.lock"_s),
      replacedDirectory(serverDirectory + u"/恢复前"_s)
{
}

QStringList makeServerFolders(const ServerPaths &paths)
{
    QStringList problems;
    for (const QString &folder : {paths.logDirectory, paths.backupDirectory}) {
        // Each non-empty text is one problem; the loop goes on after a failure, so both folders
        // are always tried and all problems come back together.
        if (const QString problem = makeFolderLike(folder, paths.serverDirectory); !problem.isEmpty())
            problems.append(problem);
    }
    return problems;
}
