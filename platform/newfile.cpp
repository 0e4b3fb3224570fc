/*
 * Copies in blocks of 1 MiB until the source ends, then syncs the target; the first read, write or
 * sync failure becomes the returned message.
 */
#include "newfile.h"

using namespace Qt::StringLiterals;

QString copyContent(QFile &from, QFile &to)
{
    while (!from.atEnd()) {
        const QByteArray block = from.read(1 << 20);
        if (block.isEmpty() && from.error() != QFileDevice::NoError)
            return u"读取 %1 时出错：%2"_s.arg(from.fileName(), from.errorString());
        if (to.write(block) != block.size())
            return u"写入 %1 时出错：%2"_s.arg(to.fileName(), to.errorString());
    }
    if (!syncToDisk(to))
        return u"写入 %1 时出错：%2"_s.arg(to.fileName(), to.errorString());
    return {};
}
