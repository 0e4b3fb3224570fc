/*
 * Builds the text for --list-copies. listFolder writes a title line, then one line per file whose
 * name dayOf accepts, newest first, each with its size and its check result. listCopies does this
 * for the local backup folder and the second folder, then adds how to restore.
 */
#include "copylisting.h"

#include "copynames.h"
#include "copystatus.h"
#include "databasecheck.h"
#include "serverpaths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString listFolder(const QString &title, const QString &folder)
{
    QString text = u"%1：%2\n"_s.arg(title, QDir::toNativeSeparators(folder));
    // A missing folder still gets its title line, followed by a note instead of a listing.
    if (!QFileInfo(folder).isDir())
        return text + u"  （找不到这个文件夹）\n"_s;
    QList<std::pair<QDate, QString>> copies;
    for (const QString &name : QDir(folder).entryList({u"*.mdb"_s}, QDir::Files)) {
        if (const std::optional<QDate> day = copynames::dayOf(name))
            copies.append({*day, name});
    }
    if (copies.isEmpty())
        return text + u"  （没有备份）\n"_s;
    // Copies are sorted by day, because by name 2017年10月1日 would come before 2017年9月1日.
    std::sort(copies.begin(), copies.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[day, name] : copies) {
        const QString file = folder + u'/' + name;
        // Each file is checked in full as it is listed, so the listing costs one check per copy.
        const QString problem = databaseFileProblem(file);
        text += u"  %1  %2  %3\n"_s.arg(name, copySizeText(QFileInfo(file).size()),
                                        problem.isEmpty() ? u"检查通过"_s : u"不可用：%1"_s.arg(problem));
    }
    return text;
}

} // namespace

QString listCopies(const ServerPaths &paths, const QString &secondFolder)
{
    QString text = listFolder(u"本机备份"_s, paths.backupDirectory);
    text += secondFolder.isEmpty() ? u"另存位置：未设置（server_setup.ini 的 备份/另存到）\n"_s
                                   : listFolder(u"另存位置"_s, secondFolder);
    text += u"恢复：先停止服务器，再运行本程序并加上 --restore <备份文件>"_s;
    return text;
}
