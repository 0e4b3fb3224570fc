/*
 * Derives an export's temporary path and swaps the finished temporary file into place, removing it
 * if the swap fails.
 */
#include "partfile.h"

#include "replacefile.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace exports {

QString partPathOf(const QString &path)
{
    return path + u".part"_s;
}

QString movePartIntoPlace(const QString &path)
{
    const QString partial = partPathOf(path);
    if (!replaceFile(partial, path)) {
        QFile::remove(partial);
        return u"无法写入 "_s + path;
    }
    return {};
}

} // namespace exports
