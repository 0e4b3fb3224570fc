#pragma once

#include <QByteArray>
#include <QString>

// The name of an existing file for a C library that opens it with fopen(). That is the local 8-bit
// encoding, which on Windows is the ANSI code page; a name that page cannot spell (a Chinese name
// on a Western Windows, a rare character on a Chinese one) is handed over in its short 8.3 form
// instead, which needs the file to be there already. Empty when the file has no such form.
QByteArray fopenName(const QString &existingFile);
