#include "targets.h"

#include "settingsdocument.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

// Loads any bytes as a settings file, reads and writes a few paths, and saves: a document that
// loaded must load again after its own save and read back what was written.
int fuzzSettings(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("fuzz.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();

    SettingsDocument document;
    if (!document.load(path))
        return 0;
    static const QString paths[] = {QStringLiteral("@1/@1/@1"), QStringLiteral("@1/@2/"), QStringLiteral("@1/登录/@3"),
                                    QStringLiteral("@1"), QStringLiteral("@9/@0")};
    for (const QString &settingPath : paths)
        document.read(settingPath);
    const bool written = document.write(QStringLiteral("@1/@1"), QStringLiteral("值<&>"));
    if (!document.save(path))
        std::abort();
    SettingsDocument again;
    if (!again.load(path))
        std::abort();
    if (written && again.read(QStringLiteral("@1/@1")) != QStringLiteral("值<&>"))
        std::abort();
    return 0;
}
