#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The server and the start program keep each other running. A process counts only when its
// executable is the very program file asked about, so an unrelated program that happens to
// carry the same name (or the same pair in another run directory) never hides a dead one.

// Process ids whose executable is programFilePath (symbolic links and "." / ".." resolved).
QList<qint64> processIdsOfProgram(const QString &programFilePath);

bool isProgramRunning(const QString &programFilePath);

// Starts the program without waiting for it, in the program's own directory.
bool startProgramDetached(const QString &programFilePath, const QStringList &arguments = {});

// Starts the program when no process of it runs; true when a start was made and succeeded.
bool startProgramUnlessRunning(const QString &programFilePath, const QStringList &arguments = {});

// "server" becomes "server.exe" on Windows: the name of a program file installed beside us.
QString programFileName(const QString &programName);
