#pragma once

#include <QString>

// The directory below which a program finds server/ and user/. On Linux a program file and a
// folder cannot both be called "server", so installed programs live in <run directory>/bin.
QString runDirectory(const QString &programDirectory);
