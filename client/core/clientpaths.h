#pragma once

#include <QString>

// Where the client keeps its files inside its run directory.
namespace clientpaths {

// <run directory>/user/sys_setup.dgg
QString settingsFile(const QString &runDirectory);
// <run directory>/user/打开的模板文件.xls, the roster template written out for the user.
QString rosterTemplateFile(const QString &runDirectory);

} // namespace clientpaths
