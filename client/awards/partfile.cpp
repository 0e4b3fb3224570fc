/*
 * Moves a finished .part file over its final path, returning an empty string or a notice.
 */
#include "partfile.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace awards {

QString partPathOf(const QString &path)
{
    return path + u".part"_s;
}

QString movePartIntoPlace(const QString &path)
{
    const QString partial = partPathOf(path);
    // QFile::rename does not replace an existing file, so the old one goes first; on failure the
    // part file is dropped.
    if ((QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        return u"无法写入 "_s + path;
    }
    return {};
}

} // namespace awards
