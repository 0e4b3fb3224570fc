#include "privatefiles.h"

#include "privatefile.h"
#include "serverpaths.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QStringList keepServerFilesPrivate(const ServerPaths &paths)
{
    QStringList files{paths.settings, paths.database, paths.database + u"-wal"_s, paths.database + u"-journal"_s};
    const QDir copies(paths.backupDirectory);
    for (const QString &name : copies.entryList({u"*.mdb"_s}, QDir::Files | QDir::Hidden))
        files.append(copies.filePath(name));
    QStringList withdrawn;
    for (const QString &file : std::as_const(files)) {
        if (withdrawOthersAccess(file))
            withdrawn.append(QFileInfo(file).fileName());
    }
    if (withdrawn.isEmpty())
        return {};
    return {u" ◆%1 原来别人也能读取，已改为只有所有者可读写"_s.arg(withdrawn.join(u"、"_s))};
}
