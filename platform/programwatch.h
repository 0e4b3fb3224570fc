#pragma once

#include <QStringList>
#include <QTimer>

// A timer that, on every tick, starts a program from its own directory when no process of that
// program file runs. The start program watches the server this way and the server the start
// program, so each brings the other back.
class ProgramWatch final : public QTimer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgramWatch)

public:
    ProgramWatch(const QString &programFilePath, const QStringList &arguments, QObject *parent = nullptr);

    QString programFilePath() const { return m_programFilePath; }
    QStringList arguments() const { return m_arguments; }

    // One check; true when the program was missing and has been started.
    bool check();

private:
    QString m_programFilePath;
    QStringList m_arguments;
};
