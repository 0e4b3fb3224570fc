#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The server and the start program keep each other running. A process counts only when its
// image name equals the program file's name exactly (case included: "Server.exe" is not
// "server.exe") and its executable is that very program file, so an unrelated program that
// happens to carry the same name (or the same pair in another run directory) never hides a dead one.

// What the operating system reports about one process's executable.
struct ProcessImage
{
    QString name; // the image name: the program file's name alone
    QString path; // the executable's full path
};

// How the system writes and compares paths: Windows takes '\' as a separator and ignores case.
enum class PathStyle
{
    Posix,
    Windows
};

// The rule above; folders compare as the system's file system compares them.
bool isImageOfProgram(const ProcessImage &image, const QString &programFilePath, PathStyle style);

// Process ids whose executable is programFilePath (symbolic links and "." / ".." resolved).
QList<qint64> processIdsOfProgram(const QString &programFilePath);

bool isProgramRunning(const QString &programFilePath);

// Starts the program without waiting for it, in the program's own directory.
bool startProgramDetached(const QString &programFilePath, const QStringList &arguments = {});

// Starts the program when no process of it runs; true when a start was made and succeeded.
bool startProgramUnlessRunning(const QString &programFilePath, const QStringList &arguments = {});

// "server" becomes "server.exe" on Windows: the name of a program file installed beside us.
QString programFileName(const QString &programName);
