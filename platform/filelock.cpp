/*
 * The part of FileLock shared by both platforms: the destructor releases any held lock, and
 * holder() reads back the text that tryLock wrote.
 */
#include "filelock.h"

#include <QFile>

using namespace Qt::StringLiterals;

FileLock::FileLock(const QString &path) : m_path(path) {}

FileLock::~FileLock()
{
    unlock();
}

QString FileLock::holder() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.read(512).split('\n');
    bool isNumber = false;
    // Trimming also drops the \r that ends each line the Windows writer puts in the file.
    const qint64 process = lines.value(0).trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return {};
    return u"进程 %1，%2"_s.arg(process).arg(QString::fromUtf8(lines.value(1).trimmed()));
}
