#include "fopenname.h"

#include <QDir>
#include <QFile>

#if defined(Q_OS_WIN)
#include <string>
#include <windows.h>
#endif

namespace {

// The local 8-bit form of a name, or nothing when it does not come back as the same name.
QByteArray exactLocalName(const QString &name)
{
    const QByteArray local = QFile::encodeName(name);
    return QFile::decodeName(local) == name ? local : QByteArray();
}

} // namespace

QByteArray fopenName(const QString &existingFile)
{
    if (const QByteArray local = exactLocalName(existingFile); !local.isEmpty())
        return local;
#if defined(Q_OS_WIN)
    const std::wstring wide = QDir::toNativeSeparators(existingFile).toStdWString();
    const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (size == 0)
        return {};
    std::wstring shortPath(size, L'\0');
    const DWORD length = GetShortPathNameW(wide.c_str(), shortPath.data(), size);
    if (length == 0 || length >= size)
        return {};
    shortPath.resize(length);
    return exactLocalName(QString::fromStdWString(shortPath));
#else
    return {};
#endif
}
