/*
 * Answers every dialog without showing anything: no message, every confirmation refused, an empty
 * file name.
 */
#include "silentdialogs.h"

void SilentDialogs::inform(QWidget *, const QString &) {}

bool SilentDialogs::confirm(QWidget *, const QString &)
{
    return false;
}

QString SilentDialogs::saveFileName(QWidget *, const QString &, const QString &, const QString &)
{
    return {};
}
