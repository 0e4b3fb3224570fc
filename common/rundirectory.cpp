#include "rundirectory.h"

#include <QDir>
#include <QFileInfo>

QString runDirectory(const QString &programDirectory)
{
    QDir directory(programDirectory);
    if (directory.dirName() == QLatin1String("bin"))
        directory.cdUp();
    return directory.absolutePath();
}
