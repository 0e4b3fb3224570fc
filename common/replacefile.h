#pragma once

#include <QString>

// Moves a finished file over its destination in one step: until it succeeds the old file stays
// whole, and a failure leaves it as it was (QFile::rename would remove it first). Works for any
// name the file system takes, whatever the system's 8-bit code page.
bool replaceFile(const QString &from, const QString &to);
