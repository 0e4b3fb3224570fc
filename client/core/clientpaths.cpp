/*
 * Builds the client's file paths by joining fixed relative names onto the given run directory.
 */
#include "clientpaths.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace clientpaths {

QString settingsFile(const QString &runDirectory)
{
    return QDir(runDirectory).filePath(u"user/sys_setup.dgg"_s);
}

QString rosterTemplateFile(const QString &runDirectory)
{
    return QDir(runDirectory).filePath(u"user/打开的模板文件.xls"_s);
}

} // namespace clientpaths
