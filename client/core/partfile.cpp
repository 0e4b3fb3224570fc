#include "partfile.h"

#include <QFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace exports {

QString partPathOf(const QString &path)
{
    return path + u".part"_s;
}

QString movePartIntoPlace(const QString &path)
{
    const QString partial = partPathOf(path);
    // rename() replaces an older export in one step: until it succeeds the old file is whole, and
    // a failure leaves it as it was (QFile::rename would have it removed first).
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partial);
        return u"无法写入 "_s + path;
    }
    return {};
}

} // namespace exports
